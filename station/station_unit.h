// One reader at the provisioning station: programmed from the script, read back, compared, and
// what happened put into a unit of the record.
#pragma once

#include "lock_keys.h"
#include "reader_session.h"
#include "slot_map.h"
#include "unit_program.h"
#include "unit_record.h"
#include "unit_store.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

namespace kardiv {

struct T_Attributes;
class SharedKnock;

// Where the station keeps its units. Both are called while the reader's port is still held, so
// that no other station takes the reader before its unit is recorded.
class UnitLog {
public:
    virtual ~UnitLog() = default;
    // Before the reader is written. Throws (StationRecordError) when the unit cannot be
    // recorded: the reader is then left as it is.
    virtual void Started(const UnitRecord& unit) = 0;
    // The unit's outcome, whether or not the reader was written.
    virtual void Finished(const UnitRecord& unit) = 0;
};

struct StationSetup {
    // What each reader is written with: the block of the .tvk file read once when the station
    // starts, and the words of each outcome.
    const UnitProgram* program = nullptr;
    std::string scriptName; // as the record names it
    std::string host;
    std::string station; // --station, else the host name
    SlotMap slots;       // the technician's labels for the hub's sockets
    std::string lot;     // --lot and --operator, kept with each unit
    std::string operatorName;
    // The knock of a station whose readers run side by side, each on its own thread and on a
    // port that waits in the kernel; without one the unit's session knocks with lockKeys itself.
    SharedKnock* knock = nullptr;
    LockKeys lockKeys;
    // Set with --once-per-serial: the record's claim on the unit's serial number and block
    // (UnitStore::Claim), asked before the reader is written.
    std::function<SerialClaim(const UnitRecord& unit, bool retake)> claim;
    // A run's own request to end, beside the program's (Ctrl-C): a window stops its line while
    // the program goes on. Null for a station that ends with the program.
    const std::atomic<bool>* stop = nullptr;
};

// Whether the station was asked to end: by the program's end request or by its run's own.
bool StopAsked(const StationSetup& setup);

// What a unit tells its station of a wait before its reader is taken: a port held by another
// program is waited for, and the reader taken once the port frees. Called on the reader's thread.
struct UnitWait {
    std::function<void(const std::string& what)> waiting; // the wait begins, for what
    std::function<void()> taken;                          // the wait is over: the reader is taken
};

// The unit as its reader names it: model, firmware, serial number and its source, port, where it
// is plugged in and that socket's label in slots.
UnitRecord NamedUnit(const T_Attributes& reader, const SlotMap& slots);

// The socket a technician knows the unit by: its slot's label, else its USB location; empty for
// a reader with neither (a stand-in on a bare pseudo-terminal).
std::string SocketName(const UnitRecord& unit);

// The reader's port is opened by its path, which needs no port number. The unit's time is when
// it started, after any wait for its port (a station asked to end stops waiting); a unit not done
// has a reason code and its English text. The unit goes to the log before the reader's port is
// released; exceptions of the log pass. onStep hears each step of the reader's exchanges as it
// starts.
UnitRecord ProvisionUnit(const T_Attributes& reader, const StationSetup& setup, UnitLog& log,
                         std::function<void(SessionStep)> onStep = {}, const UnitWait& wait = {});

// "2026-12-14T14:30:05.123Z" for the moment given.
std::string UtcTimeText(std::chrono::system_clock::time_point when);

} // namespace kardiv
