// The line's shared record on a PostgreSQL server, through libpq: the units table of the SQLite
// record with the station that wrote each unit and the unit id the station made, a meta table
// with the schema version, and the claims that keep two stations off one serial number.
#pragma once

#include "station_record.h"
#include "unit_store.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace kardiv {

// The server went away (or never answered): the unit was not written. A spool can take it.
class RecordUnreachable : public StationRecordError {
public:
    using StationRecordError::StationRecordError;
};

class PgRecord : public UnitStore {
public:
    // target: a postgresql:// URI or a libpq connection string; station: the name written with
    // every unit. Throws RecordUnreachable when the server cannot be reached, StationRecordError
    // when it refuses (authentication, not a station's database, a newer schema).
    PgRecord(const std::string& target, std::string station, StationRecord::Mode mode);
    // A station's record that waits for its server: nothing is asked of the server until
    // Reconnect, which connects and prepares it.
    struct Unconnected {};
    PgRecord(const std::string& target, std::string station, Unconnected);
    PgRecord(const PgRecord&) = delete;
    PgRecord& operator=(const PgRecord&) = delete;

    void Add(const UnitRecord& unit) override;
    std::int64_t Start(const UnitRecord& unit) override;
    void Finish(std::int64_t id, const UnitRecord& unit) override;
    // The lease is renewed on the server's clock and counted from no earlier than the server's
    // own start: a living station reconnects after a restart before its lease can lapse.
    void Join(const std::string& instance, const std::string& station) override;
    void Renew() override;
    void Leave() override;
    // Only started units of stations whose lease has lapsed: others may be at work on theirs.
    int MarkAbandoned() override;
    void VisitUnits(const UnitFilter& filter,
                    const std::function<void(const UnitRecord&)>& visit) const override;
    // Grouped by the server's queries; a filter of times (which its SQL does not read as the
    // station writes them) counts the units visited.
    std::unique_ptr<UnitCounts> Counts(const UnitFilter& filter) const override;
    // Chosen by the server's query too, unless times filter the units.
    void VisitLastUnits(const UnitFilter& filter,
                        const std::function<void(const UnitRecord&)>& visit) const override;
    bool Verified(std::string_view serial, std::string_view blockHex) const override;
    SerialClaim Claim(const UnitRecord& unit, bool retake) override;
    void SaveCopy(const std::string& path) const override;
    const std::string& Path() const override { return shown_; }

    // A new connection after the server went away (or before it first answered). Throws
    // RecordUnreachable while it does not answer, StationRecordError when it refuses.
    void Reconnect();
    // A unit written aside while the server was away: stored once, however often it is sent
    // (a unit the server holds as started takes the outcome).
    void Forward(const UnitRecord& unit);

private:
    friend class PgUnitCounts;
    struct ResultFree {
        void operator()(pg_result* r) const;
    };
    using Result = std::unique_ptr<pg_result, ResultFree>;
    struct ConnectionClose {
        void operator()(pg_conn* c) const;
    };

    void Connect();
    // The connection made step by step, so that the bound holds for every host the target names
    // and a request to end the program ends the wait. Returns the connection's state before its
    // last step.
    int AwaitConnection();
    // Whether the connection's failure is one that waiting cannot mend.
    bool Refused(int lastState) const;
    void Prepare(StationRecord::Mode mode);
    // A server of an older schema (version_) brought to this one, inside Prepare's transaction.
    void BringUp();
    // The statement with its parameters as data, never as SQL text. Throws RecordUnreachable
    // when the connection is lost, StationRecordError on any other failure.
    Result Run(const char* sql, std::initializer_list<std::string_view> params) const;
    Result RunValues(const char* sql, const std::vector<std::string>& values) const;
    // The units the filter takes (its station, script and lot in the query, its times as they
    // are read) and the condition also.
    void VisitWhere(const UnitFilter& filter, const std::string& also,
                    const std::function<void(const UnitRecord&)>& visit) const;
    // The rows of the query, a thousand at a time through a cursor of a read-only transaction.
    void Fetch(const std::string& sql, const std::vector<std::string>& values,
               const std::function<void(const pg_result*, int row)>& visit) const;
    void AwaitAnswer() const;
    void Cancel() const;
    void Transaction(const std::function<void()>& work);
    // The unit's claim, if it has one, settled by its outcome: kept as done, or given up.
    void SettleClaim(const UnitRecord& unit);
    // An insert of a unit's Values, a parameter each, with what a conflict on its unit id does.
    static std::string Insert(std::string_view onConflict);
    std::vector<std::string> Values(const UnitRecord& unit, std::string_view result) const;

    std::string target_;
    std::string shown_;
    std::string station_;
    std::string instance_; // the running station's, once it joined
    std::unique_ptr<pg_conn, ConnectionClose> conn_;
    int version_ = 6; // the schema the server holds; 4 or 5 until a station brings it up
    bool prepared_ = false;
    int statementSeconds_ = 5; // a statement's bound: a station's calls are short, a report's not
};

} // namespace kardiv
