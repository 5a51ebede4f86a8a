/*
 * Writes each unit's start and outcome to the record for the reader threads, and turns record
 * failures into events and a stop. One non-recursive mutex guards the shared state: public methods
 * lock it, private helpers run with it held, and a listener calling back in from an event would
 * deadlock. Started files the row id under the unit id, and Finished takes it back to complete
 * that row.
 */
#include "station_log.h"

#include "spool_errors.h"
#include "station_record.h"

#include <chrono>
#include <filesystem>
#include <vector>

namespace kardiv {
namespace {

// A file beside the record for a copy of it, named by the moment: "station-rescued-
// 20261214T143005.sqlite".
std::string RescuePath(const std::string& record) {
    const std::filesystem::path path(record);
    // Nineteen characters reach to the second, "2026-12-14T14:30:05"; the colons must go because
    // Windows allows none in a file name.
    std::string stamp = UtcTimeText(std::chrono::system_clock::now()).substr(0, 19);
    std::erase(stamp, '-');
    std::erase(stamp, ':');
    return (path.parent_path() / (path.stem().string() + "-rescued-" + stamp + ".sqlite")).string();
}

} // namespace

void StationLog::Started(const UnitRecord& unit) {
    const std::lock_guard lock(mutex_);
    if (stopping_) {
        // Another reader's unit failed the record: this reader is left as it is.
        throw StationStopped{true};
    }
    try {
        KeepRecordAtPath(nullptr, 0);
        // The right side runs first, so a Start that throws leaves no entry behind.
        startedIds_[unit.unitId] = record_.Start(unit);
    } catch (const StationRecordError& e) {
        events_.NotWritten(unit, e.what());
        StopTaking(StopReason::RecordUnwritable, true);
    }
}

// Does not look at stopping_: units already at work still record their outcome after another unit
// stopped the station.
void StationLog::Finished(const UnitRecord& unit) {
    const std::lock_guard lock(mutex_);
    tally_.Count(unit.result);
    allDone_ = allDone_ && (unit.result == UnitResult::Done || unit.result == UnitResult::Skipped);
    const std::int64_t id = TakeStartedId(unit);
    try {
        // When the file has moved, this throws StationStopped past both handlers below, and
        // RecordReplaced tells of the unit in place of Ended.
        KeepRecordAtPath(&unit, id);
        Record(unit, id);
        events_.Ended(unit, tally_, record_.Waiting());
        // A block is looked at once, with the first unit done with it.
        if (unit.result == UnitResult::Done && !unit.blockHex.empty() &&
            blocksDone_.insert(unit.blockHex).second) {
            events_.FirstDoneWithBlock(unit);
        }
    } catch (const KeptInSpool& e) {
        events_.Ended(unit, tally_, record_.Waiting());
        events_.NotRecorded(unit, e.what(), true);
        StopTaking(StopReason::KeptInSpool);
    } catch (const StationRecordError& e) {
        events_.Ended(unit, tally_, 0);
        events_.NotRecorded(unit, e.what(), false);
        StopTaking();
    }
}

void StationLog::Broke(const UnitRecord& unit, const std::string& why) {
    const std::lock_guard lock(mutex_);
    events_.NotWritten(unit, why);
    // Must not throw StationStopped: RunUnit calls this from a catch handler, where nothing would
    // catch it.
    SayStopping(StopReason::RecordUnwritable);
}

SerialClaim StationLog::Claim(const UnitRecord& unit, bool retake) {
    const std::lock_guard lock(mutex_);
    return record_.Claim(unit, retake);
}

void StationLog::Renew() {
    const std::lock_guard lock(mutex_);
    try {
        record_.Renew();
        // Failure, failure, success, failure is told twice: at the first and at the last.
        renewFailed_ = false;
    } catch (const StationRecordError& e) {
        if (!renewFailed_) {
            events_.LeaseNotRenewed(e.what());
        }
        renewFailed_ = true;
    }
}

void StationLog::Leave() {
    const std::lock_guard lock(mutex_);
    try {
        // RunStation stops the renewal first, as a later Renew would insert the lease again.
        record_.Leave();
    } catch (const StationRecordError&) {
    }
}

bool StationLog::SendOn(bool atOnce) {
    const std::lock_guard lock(mutex_);
    try {
        record_.SendOn(atOnce);
        return true;
    } catch (const StationRecordError& e) {
        events_.SpoolRefused(e.what());
        SayStopping(StopReason::RecordUnwritable);
        return false;
    }
}

UnitTally StationLog::Tally() const {
    const std::lock_guard lock(mutex_);
    return tally_;
}

bool StationLog::AllDone() const {
    const std::lock_guard lock(mutex_);
    return allDone_;
}

// Returns 0 for a unit with no started row, which makes Record add a new one.
std::int64_t StationLog::TakeStartedId(const UnitRecord& unit) {
    const auto it = startedIds_.find(unit.unitId);
    if (it == startedIds_.end()) {
        return 0;
    }
    const std::int64_t id = it->second;
    startedIds_.erase(it);
    return id;
}

// A record deleted or replaced while the station runs takes every unit with it when the station
// ends: the units (the one in hand too) are copied out, and the station stops.
void StationLog::KeepRecordAtPath(const UnitRecord* inHand, std::int64_t id) {
    const StationRecord* file = record_.LocalFile();
    if (!file || file->StillAtPath()) {
        return;
    }
    if (inHand) {
        // Goes through the still open connection, before Units and SaveCopy read, or both would
        // miss this outcome.
        Record(*inHand, id);
    }
    RescuedRecord rescued{file->Path(), file->Units(), {}, {}};
    try {
        const std::string copy = RescuePath(rescued.record);
        file->SaveCopy(copy);
        // Set only once the copy succeeded; after a failure the units are still listed, with the
        // reason in error.
        rescued.copy = copy;
    } catch (const StationRecordError& e) {
        rescued.error = e.what();
    }
    events_.RecordReplaced(rescued);
    StopTaking(StopReason::RecordReplaced, inHand == nullptr);
}

void StationLog::Record(const UnitRecord& unit, std::int64_t startedId) {
    if (startedId != 0) {
        record_.Finish(startedId, unit);
    } else {
        record_.Add(unit);
    }
}

void StationLog::StopTaking(StopReason why, bool untouched) {
    SayStopping(why);
    throw StationStopped{untouched};
}

void StationLog::SayStopping(StopReason why) {
    // Stays set, so Started turns away later units; Stopping can be told again as units at work
    // fail in turn.
    stopping_ = true;
    events_.Stopping(why);
}

} // namespace kardiv
