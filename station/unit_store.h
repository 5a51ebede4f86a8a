// Where a station keeps its units: the embedded SQLite record or a server shared by the line.
// Every call stands alone (a unit is named by its row id and its unit id), so several readers'
// sessions may use one store as long as they do not call it at the same moment.
#pragma once

#include "station_record_error.h"
#include "unit_counts.h"
#include "unit_record.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kardiv {

class StationRecord;

// What the store says of a serial number about to be programmed with a block.
enum class SerialClaim {
    Claimed,    // the unit may program the reader: no other unit holds the serial
    DoneBefore, // a unit was done with this block before; the reader may still hold it
    Busy,       // another station is programming a reader with this serial number now
    Unreachable // the store that decides cannot be reached: the reader is not to be touched
};

// How long a station's lease holds from its last renewal, on the record's clock (the server's, for
// a shared record): until it lapses the station's started units are not abandoned and its claims
// hold; after it, they are another station's to mark and take. A station renews far more often,
// so that calls bounded as the record's are (a few seconds each) never let a living one lapse.
inline constexpr std::chrono::seconds LeaseTime{30};
inline constexpr std::chrono::seconds RenewTime{5};

class UnitStore {
public:
    virtual ~UnitStore() = default;

    // Each throws StationRecordError; nothing of the unit stays when it does.
    virtual void Add(const UnitRecord& unit) = 0;
    // The unit as started, before its reader is written. Returns the row's id for Finish.
    virtual std::int64_t Start(const UnitRecord& unit) = 0;
    virtual void Finish(std::int64_t id, const UnitRecord& unit) = 0;
    // The running station this store writes for, by its instance (NewStationInstance) and the
    // name its units show: the instance is written with every unit and claim, and its lease
    // begins. Renew extends the lease; Leave gives it up as the station ends cleanly.
    virtual void Join(const std::string& instance, const std::string& station) = 0;
    virtual void Renew() = 0;
    virtual void Leave() = 0;
    // Started units of stations whose lease has lapsed (they ended before the outcome): marked
    // interrupted.
    virtual int MarkAbandoned() = 0;
    // The units the filter takes, one at a time in the order they were recorded, none held
    // after its visit; a started unit reads as interrupted.
    virtual void VisitUnits(const UnitFilter& filter,
                            const std::function<void(const UnitRecord&)>& visit) const = 0;
    // The units the filter takes (every one without a filter), held together, in the order
    // they were recorded; a started unit reads as interrupted.
    std::vector<UnitRecord> Units(const UnitFilter& filter = {}) const;
    // The units the filter takes, counted by the record's own queries where it has them, else
    // visited and counted in memory.
    virtual std::unique_ptr<UnitCounts> Counts(const UnitFilter& filter) const;
    // Of the units the filter takes that a serial number of the reader's own names, each
    // serial's last one, in the order they were recorded.
    virtual void VisitLastUnits(const UnitFilter& filter,
                                const std::function<void(const UnitRecord&)>& visit) const;
    // Whether a unit with this serial number was done with exactly this block.
    virtual bool Verified(std::string_view serial, std::string_view blockHex) const = 0;
    // The serial for this unit (its serial, block and unit id). With retake, a claim of a done
    // unit passes to this one (its reader lost the block). A record written by one station at a
    // time decides from its units alone.
    virtual SerialClaim Claim(const UnitRecord& unit, bool retake) {
        return !retake && Verified(unit.serial, unit.blockHex) ? SerialClaim::DoneBefore
                                                               : SerialClaim::Claimed;
    }
    // Units written aside while the store could not be reached, not yet in it.
    virtual std::size_t Waiting() const { return 0; }
    // Between units and while none comes: units written aside are sent on when the store can be
    // reached again, asked at most every few seconds (atOnce: now, as the station ends).
    virtual void SendOn(bool /*atOnce*/) {}
    // A copy of everything the record holds, written to a new SQLite file: a server's record's
    // too, which report --backup takes as it takes a file's.
    virtual void SaveCopy(const std::string& path) const = 0;
    // The record's name as messages show it (no password).
    virtual const std::string& Path() const = 0;
    // The SQLite file on this computer the units are written to (the record itself, or a
    // server's spool), which a station watches while it runs; none for a server alone.
    virtual const StationRecord* LocalFile() const { return nullptr; }
};

} // namespace kardiv
