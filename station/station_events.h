// What the station's engine tells of its work as it happens, for a front end to show: the
// terminal's unit lines and slot board, or a window. The engine writes no text of its own.
// Calls come from the station's loop and from the readers' threads, several at once: a listener
// keeps its own state safe. None may throw.
#pragma once

#include "unit_record.h"
#include "unit_report.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kardiv {

// Where a reader is before its unit ends.
enum class UnitStep {
    Waiting, // arrived and not taken yet, or its port is held, or it was left as it was
    Knocking,
    Programming,
    Verifying
};

// Why the station takes no more readers, each with the advice its front end gives.
enum class StopReason {
    RecordUnwritable, // the record refused a write: a reader not recorded is programmed again
    KeptInSpool,      // the server refused a unit the spool keeps: its tables are to be mended
    RecordReplaced    // the record's file was deleted or replaced: a new one is made at the start
};

// A record that is no longer the file the station opened, and where its units went.
struct RescuedRecord {
    std::string record;            // the file it was opened as
    std::vector<UnitRecord> units; // every unit it held, the one in hand included
    std::string copy;              // the copy they were saved in; empty when it failed
    std::string error;             // why the copy failed
};

// How the station ended.
struct StationTally {
    UnitTally tally;
    std::size_t spooled = 0; // units still in the spool, not on the server yet
    std::string spool;       // the spool's file, when spooled
};

class StationEvents {
public:
    virtual ~StationEvents() = default;

    // Units of stations that ended while writing them, now recorded as interrupted.
    virtual void Abandoned(int units) = 0;
    // The station takes readers from now on; record names the record (no password).
    virtual void Began(const std::string& record) = 0;
    // Where the reader that named names is; the unit is as NamedUnit gives it.
    virtual void Step(const UnitRecord& named, UnitStep step) = 0;
    // Its port is held by another program (what says by which), and is waited for.
    virtual void PortHeld(const UnitRecord& named, const std::string& what) = 0;
    virtual void PortFreed(const UnitRecord& named) = 0;
    // The unit's outcome, with the station's tally and the units in the spool after it.
    virtual void Ended(const UnitRecord& unit, const UnitTally& tally, std::size_t spooled) = 0;
    // The first unit recorded done with its block (blockHex), once a block.
    virtual void FirstDoneWithBlock(const UnitRecord& unit) = 0;
    // Record trouble: the unit could not be written as started (its reader is left as it was).
    virtual void NotWritten(const UnitRecord& unit, const std::string& why) = 0;
    // Record trouble: the unit's outcome is not recorded; kept, it waits in the spool.
    virtual void NotRecorded(const UnitRecord& unit, const std::string& why, bool kept) = 0;
    // Record trouble: the record's file went, its units saved or listed.
    virtual void RecordReplaced(const RescuedRecord& rescued) = 0;
    // Record trouble: the spool's units could not be sent on.
    virtual void SpoolRefused(const std::string& why) = 0;
    // The lease on the record was not renewed, said once until it is again.
    virtual void LeaseNotRenewed(const std::string& why) = 0;
    // The station takes no more readers; those not taken yet are untouched.
    virtual void Stopping(StopReason why) = 0;
    // The last unit is in: the station's tally.
    virtual void Closed(const StationTally& end) = 0;
};

} // namespace kardiv
