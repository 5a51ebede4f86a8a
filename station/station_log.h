// The station's record policy: the units go to the record while the reader's port is held; when
// the record fails, the unit in hand is told whole and the station stops. A record file deleted or
// replaced while the station runs is copied out first. The readers' threads take turns with it.
#pragma once

#include "station_events.h"
#include "station_unit.h"
#include "unit_report.h"
#include "unit_store.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace kardiv {

// The station stops taking readers: the record can no longer be trusted with them.
struct StationStopped {
    bool untouched = false; // the reader of the thread that hears it was left as it was
};

class StationLog : public UnitLog {
public:
    StationLog(UnitStore& record, StationEvents& events) : record_(record), events_(events) {}

    // Started gives the unit's row to the thread that writes its outcome. Both throw
    // StationStopped when the station stops.
    void Started(const UnitRecord& unit) override;
    void Finished(const UnitRecord& unit) override;

    // The record failed outside Started and Finished: the station takes no more readers.
    void Broke(const UnitRecord& unit, const std::string& why);
    SerialClaim Claim(const UnitRecord& unit, bool retake);
    // A lease not renewed is told once, until it is again: the station's claims and started
    // units are another station's to take when it lapses.
    void Renew();
    // A lease that cannot be given up lapses by itself.
    void Leave();
    // False when the record failed: the station takes no more readers.
    bool SendOn(bool atOnce);
    UnitTally Tally() const;
    // Whether every unit was done or skipped.
    bool AllDone() const;

private:
    std::int64_t TakeStartedId(const UnitRecord& unit);
    void KeepRecordAtPath(const UnitRecord* inHand, std::int64_t id);
    void Record(const UnitRecord& unit, std::int64_t startedId);
    // untouched: the unit in hand has not been written to its reader.
    [[noreturn]] void StopTaking(StopReason why = StopReason::RecordUnwritable,
                                 bool untouched = false);
    void SayStopping(StopReason why);

    mutable std::mutex mutex_;
    UnitStore& record_;
    StationEvents& events_;
    UnitTally tally_;
    bool allDone_ = true;
    bool stopping_ = false;
    bool renewFailed_ = false;
    std::set<std::string> blocksDone_;               // the blocks (hex) told of
    std::map<std::string, std::int64_t> startedIds_; // by unit id
};

} // namespace kardiv
