// The provisioning station's record: an SQLite database with one table of units. A unit is
// written as started before its reader is touched and completed in a transaction of its own, so
// a station that crashes or is killed loses nothing it recorded before and leaves a trace of
// the reader it was writing; the schema carries its version in the database's user_version.
#pragma once

#include "station_record_error.h"
#include "unit_store.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace kardiv {

class StationRecord : public UnitStore {
public:
    // The user_version this program writes and reads. Version 1 records (no warning, no serial
    // source, no started units), version 2 records (no reason code), version 3 records (no
    // unit id), version 4 records (no location or slot), version 5 records (no station) and
    // version 6 records (no lot, operator or station instances) are brought to it in place when
    // a station opens
    // them.
    static constexpr int SchemaVersion = 7;

    enum class Mode {
        Create,  // the station: a missing file (not its folder) is made, with the schema
        Existing // the report: the file must be a record already; it is only read
    };

    // The path is taken as a file name, never as an SQLite URI or the in-memory name. Throws
    // StationRecordError when the file cannot be opened or is no record of this version.
    StationRecord(const std::string& path, Mode mode);
    ~StationRecord() override;
    StationRecord(const StationRecord&) = delete;
    StationRecord& operator=(const StationRecord&) = delete;

    // Throws StationRecordError; nothing of the unit stays when it does.
    void Add(const UnitRecord& unit) override;
    // The unit as started, before its reader is written: a row that stays "started" when the
    // station ends without Finish. Returns the row's id.
    std::int64_t Start(const UnitRecord& unit) override;
    // The started row given its outcome. Throws StationRecordError; the row stays started then.
    void Finish(std::int64_t id, const UnitRecord& unit) override;
    // Two stations on one computer may share the file: each joins with its own instance, and its
    // lease is renewed on this computer's clock.
    void Join(const std::string& instance, const std::string& station) override;
    void Renew() override;
    void Leave() override;
    // Started units of stations whose lease has lapsed (and of stations before instances):
    // marked interrupted. A station still at work on one of them overwrites the mark when it
    // finishes. Returns how many.
    int MarkAbandoned() override;
    // The filter applied in the query; a started unit reads as interrupted.
    void VisitUnits(const UnitFilter& filter,
                    const std::function<void(const UnitRecord&)>& visit) const override;
    // Grouped by the record's queries, which hold no more of it in memory than a few pages.
    std::unique_ptr<UnitCounts> Counts(const UnitFilter& filter) const override;
    void VisitLastUnits(const UnitFilter& filter,
                        const std::function<void(const UnitRecord&)>& visit) const override;
    // Every unit but those a station at work (its lease holding) has started: what a spool
    // shared by stations on one computer may send on, started units read as interrupted.
    std::vector<UnitRecord> UnitsToSend() const;
    // Whether a unit with this serial number was done with exactly this block.
    bool Verified(std::string_view serial, std::string_view blockHex) const override;
    // False when the path no longer names the open file (deleted, or replaced by another).
    bool StillAtPath() const;
    // A copy of everything the open record holds, written to a new file.
    void SaveCopy(const std::string& path) const override;
    const std::string& Path() const override { return path_; }
    const StationRecord* LocalFile() const override { return this; }
    // The unit with this unit id taken out (it was sent on to the shared record); false when
    // no unit has it.
    bool Forget(std::string_view unitId);

private:
    void Open(const std::string& name, int flags);
    // Hardening, the busy wait, and Prepare; closes the connection when it throws.
    void Configure(Mode mode);
    void Prepare(Mode mode);
    // The units of the statement, its filter's values bound.
    void Select(const std::string& sql, const UnitFilter& filter,
                const std::function<void(const UnitRecord&)>& visit) const;
    // The statement with the station's instance and name bound as ?1 and ?2.
    void RunForInstance(const std::string& sql);
    // The unit's columns bound in order, then the row id when it is not 0.
    void Write(const std::string& sql, const UnitRecord& unit, std::string_view result,
               std::int64_t id);
    // The units of the clause (on the filter's values), in the order recorded.
    void VisitWhere(const std::string& where, const UnitFilter& filter,
                    const std::function<void(const UnitRecord&)>& visit) const;
    [[noreturn]] void Fail(std::string_view what) const;

    std::string path_;
    bool writer_; // a station's connection, which leaves the record whole when it closes
    sqlite3* db_ = nullptr;
    int version_ = SchemaVersion;
    std::string instance_; // the running station's, once it joined
    std::string station_;
};

} // namespace kardiv
