#include "pg_record.h"

#include "end_request.h"
#include "pg_counts.h"
#include "record_target.h"
#include "socket_wait.h"
#include "unit_columns.h"

#include <algorithm>
#include <chrono>
#include <libpq-fe.h>
#include <optional>
#include <string>
#include <vector>

namespace kardiv {
namespace {

// The running stations, each with the server's time of its last renewal.
constexpr const char* StationInstances = R"(
CREATE TABLE station_instances (
    instance TEXT        PRIMARY KEY,
    station  TEXT        NOT NULL,
    renewed  TIMESTAMPTZ NOT NULL
))";

// The server's types are padded to the widest of them.
constexpr std::size_t TypeWidth = 7;

// The unit's columns in the order of the server's table: those written once, as the row is
// made, lead.
const std::vector<const UnitColumn*>& ServerColumns() {
    static const std::vector<const UnitColumn*> columns = [] {
        std::vector<const UnitColumn*> ordered;
        for (const bool leads : {true, false}) {
            for (const UnitColumn& column : UnitColumns()) {
                if (column.serverLeads == leads) {
                    ordered.push_back(&column);
                }
            }
        }
        return ordered;
    }();
    return columns;
}

// Whether a server of the schema version holds the column.
bool Holds(int version, std::string_view name) {
    const std::span<const UnitColumn> columns = UnitColumns();
    return std::any_of(columns.begin(), columns.end(), [&](const UnitColumn& column) {
        return column.name == name && column.serverSince <= version;
    });
}

// The schema of this version: the units of the SQLite record with the writing station and the
// unit id the station made (the key that makes a unit sent twice land once), and one claim row
// per serial number and block.
std::vector<std::string> Schema() {
    std::string units = "\nCREATE TABLE units (\n    id            BIGSERIAL PRIMARY KEY";
    for (const UnitColumn* column : ServerColumns()) {
        units += ",\n" + DeclarationLine(column->name, column->server, TypeWidth, column->check);
    }
    units += ",\n" + DeclarationLine("instance", "TEXT NOT NULL DEFAULT ''", TypeWidth) + "\n)";
    return {units, "CREATE INDEX units_by_serial ON units (serial, block_hex)", R"(
CREATE TABLE serial_claims (
    serial    TEXT    NOT NULL,
    block_hex TEXT    NOT NULL,
    unit_id   TEXT    NOT NULL,
    station   TEXT    NOT NULL,
    done      BOOLEAN NOT NULL,
    instance  TEXT    NOT NULL DEFAULT '',
    PRIMARY KEY (serial, block_hex)
))",
            StationInstances};
}

std::string ColumnNames() {
    std::string names;
    for (const UnitColumn* column : ServerColumns()) {
        names += std::string(column->name) + ", ";
    }
    return names + "instance";
}

// What a unit sent again changes of the row: all but what was written as it was made.
std::string Updated() {
    std::string sets;
    for (const UnitColumn* column : ServerColumns()) {
        if (!column->serverLeads) {
            sets += (sets.empty() ? "" : ", ") + std::string(column->name) + " = EXCLUDED." +
                    std::string(column->name);
        }
    }
    return sets;
}

// The first schema version a server held: its units have no location or slot, which a station
// adds in place.
constexpr int FirstServerVersion = 4;
// The schema this program writes on a server; it has had the station column from the start.
constexpr int ServerVersion = 6;
// Version 5 to 6: units and claims name the running station that wrote them. What older
// stations left names none, and counts as a station's that is gone.
constexpr int InstancesVersion = 6;
constexpr const char* AddInstances[] = {
    "ALTER TABLE units ADD COLUMN instance TEXT NOT NULL DEFAULT ''",
    "ALTER TABLE serial_claims ADD COLUMN instance TEXT NOT NULL DEFAULT ''", StationInstances};

// Whether the station named in the table's row is still at work: its lease renewed within
// LeaseTime, counted from no earlier than the server's start, so that a restart (which stops
// every station's renewals a while) lets none lapse before it could reconnect.
std::string InstanceLives(std::string_view table) {
    return "EXISTS (SELECT 1 FROM station_instances i WHERE i.instance = " + std::string(table) +
           ".instance AND greatest(i.renewed, pg_postmaster_start_time()) > now() - interval '" +
           std::to_string(LeaseTime.count()) + " seconds')";
}

// Stations starting together create the schema once: the first holds this lock while it does.
constexpr const char* SchemaLock = "SELECT pg_advisory_xact_lock(4127306521)";

// How long one call may wait on the server: to connect, for a lock another session holds, and
// for a statement in all. A table held by a long migration or a forgotten session must not keep
// the readers' ports (the spool takes the units meanwhile).
constexpr int CallSeconds = 5;
// A report holds no reader: its aggregates over a long record may take their time, and Ctrl-C
// still cancels them at once.
constexpr int ReportSeconds = 600;
// A server that keeps silent past its own time-out (stopped, not gone) is cancelled after this,
// and given up this long after the cancel.
constexpr std::chrono::seconds SilentGrace{2};

std::string Int(std::int64_t value) {
    return std::to_string(value);
}

// The schema version the server holds, when it is an older one a station brings up.
std::optional<int> OlderVersion(const std::string& stored) {
    for (int version = FirstServerVersion; version < ServerVersion; ++version) {
        if (stored == Int(version)) {
            return version;
        }
    }
    return std::nullopt;
}

// The server's own reasons for giving a statement up: its time-outs, and a cancel.
bool TimedOut(const pg_result* result) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return state && (std::string_view(state) == "57014" || std::string_view(state) == "55P03");
}

UnitRecord RowToUnit(const pg_result* rows, int r) {
    return ReadColumns([&](std::size_t i) {
        const int column = static_cast<int>(i);
        return PQgetisnull(rows, r, column)
                   ? std::nullopt
                   : std::optional<std::string>(PQgetvalue(rows, r, column));
    });
}

// The units of a filter's station ($2 when $1 is set), script ($4) and lot ($6).
std::string FilterSql(bool lots) {
    return "($1 = '' OR CASE WHEN station = '' THEN host ELSE station END = $2) AND ($3 = '' OR "
           "script = $4) AND ($5 = '' OR " +
           std::string(lots ? "lot" : "''") + " = $6)";
}

std::string Trimmed(std::string why) {
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) {
        why.pop_back();
    }
    return why;
}

// The server's SQLSTATE in a message of the verbose form ("FATAL:  28P01: password ..."),
// empty in one libpq wrote itself.
std::string ServerState(std::string_view message) {
    for (std::size_t at = message.find(":  "); at != std::string_view::npos;
         at = message.find(":  ", at + 1)) {
        const std::string_view code = message.substr(at + 3, 6);
        if (code.size() == 6 && code[5] == ':' &&
            std::all_of(code.begin(), code.end() - 1,
                        [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); })) {
            return std::string(code.substr(0, 5));
        }
    }
    return {};
}

// The verbose form's line naming the server's source file is no help to the technician.
std::string WithoutSourceLine(std::string why) {
    const std::size_t at = why.find("\nLOCATION:  ");
    if (at != std::string::npos) {
        why.erase(at, why.find('\n', at + 1) - at);
    }
    return Trimmed(why);
}

// A text the station may not use (a password in it, one libpq cannot read) is refused before any
// connection, for a reason that never quotes it: libpq's own quotes the part it stumbled on.
void CheckConnectionText(const std::string& target) {
    if (const std::string fault = ServerTargetFault(target); !fault.empty()) {
        throw StationRecordError(fault);
    }
}

} // namespace

void PgRecord::ResultFree::operator()(pg_result* r) const {
    PQclear(r);
}

void PgRecord::ConnectionClose::operator()(pg_conn* c) const {
    PQfinish(c);
}

PgRecord::PgRecord(const std::string& target, std::string station, StationRecord::Mode mode)
    : target_(target), shown_(MaskedTarget(target)), station_(std::move(station)),
      statementSeconds_(mode == StationRecord::Mode::Existing ? ReportSeconds : CallSeconds) {
    Connect();
    Prepare(mode);
    prepared_ = true;
}

PgRecord::PgRecord(const std::string& target, std::string station, Unconnected)
    : target_(target), shown_(MaskedTarget(target)), station_(std::move(station)) {}

void PgRecord::Connect() {
    CheckConnectionText(target_);
    // The target's own settings come last and win. A server lost on the network mid-query is
    // noticed within about ten seconds rather than after the kernel's retransmissions (minutes);
    // one that does not answer a new connection costs the bound of AwaitConnection.
    const char* keys[] = {"tcp_user_timeout", "keepalives_idle", "keepalives_interval",
                          "application_name", "dbname",          nullptr};
    const char* values[] = {"10000", "10", "5", "kardiv-cli", target_.c_str(), nullptr};
    conn_.reset(PQconnectStartParams(keys, values, 1));
    if (!conn_) {
        throw StationRecordError(shown_ + ": out of memory");
    }
    // The verbose form puts the server's SQLSTATE in the message, whatever language it speaks.
    PQsetErrorVerbosity(conn_.get(), PQERRORS_VERBOSE);
    const int lastState = AwaitConnection();
    if (PQstatus(conn_.get()) != CONNECTION_OK) {
        const std::string why = WithoutSourceLine(PQerrorMessage(conn_.get()));
        if (Refused(lastState)) {
            throw StationRecordError(shown_ + ": the server refuses the station: " + why);
        }
        throw RecordUnreachable(shown_ + ": the server does not answer: " + why);
    }
    PQsetErrorVerbosity(conn_.get(), PQERRORS_DEFAULT);
    Run("SET client_min_messages = warning", {});
    Run(("SET statement_timeout = '" + Int(statementSeconds_) + "s'").c_str(), {});
    Run(("SET lock_timeout = '" + Int(CallSeconds) + "s'").c_str(), {});
}

int PgRecord::AwaitConnection() {
    using Clock = std::chrono::steady_clock;
    pg_conn* conn = conn_.get();
    const Clock::time_point bound = Clock::now() + std::chrono::seconds(CallSeconds);
    ConnStatusType last = PQstatus(conn);
    PostgresPollingStatusType step =
        last == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    while (step == PGRES_POLLING_READING || step == PGRES_POLLING_WRITING) {
        if (EndRequested()) {
            throw RecordUnreachable(shown_ + ": the connection was given up as the station ends");
        }
        if (Clock::now() >= bound) {
            throw RecordUnreachable(shown_ + ": the server does not answer: no connection within " +
                                    Int(CallSeconds) + " s");
        }
        if (SocketReady(PQsocket(conn),
                        step == PGRES_POLLING_READING ? SocketWait::Read : SocketWait::Write,
                        100)) {
            last = PQstatus(conn);
            step = PQconnectPoll(conn);
        }
    }
    return last;
}

// What waiting cannot mend: the server refusing the user, the password, the database or the right
// to connect to it (SQLSTATE classes 28, 3D and 42), a password the target does not give, and a
// server that would not take up TLS as the target requires (its refusal comes before any
// SQLSTATE could). Other codes (starting up, shutting down, too many connections) pass.
bool PgRecord::Refused(int lastState) const {
    const std::string state = ServerState(PQerrorMessage(conn_.get()));
    if (!state.empty()) {
        return state.starts_with("28") || state.starts_with("3D") || state.starts_with("42");
    }
    return PQconnectionNeedsPassword(conn_.get()) || lastState == CONNECTION_SSL_STARTUP;
}

void PgRecord::Reconnect() {
    Connect();
    if (!prepared_) {
        Prepare(StationRecord::Mode::Create);
        prepared_ = true;
    }
    // A station that started without the server, or outlived a restart, holds its lease again
    // before it claims anything: a claim of an instance with no lease is anyone's.
    if (!instance_.empty()) {
        Renew();
    }
}

PgRecord::Result PgRecord::Run(const char* sql,
                               std::initializer_list<std::string_view> params) const {
    // libpq reads each value up to its NUL: the values are copied to strings that end in one.
    return RunValues(sql, std::vector<std::string>(params.begin(), params.end()));
}

PgRecord::Result PgRecord::RunValues(const char* sql,
                                     const std::vector<std::string>& copies) const {
    std::vector<const char*> values;
    for (const std::string& copy : copies) {
        values.push_back(copy.c_str());
    }
    pg_conn* conn = conn_.get();
    std::optional<Result> result;
    if (PQsendQueryParams(conn, sql, static_cast<int>(values.size()), nullptr, values.data(),
                          nullptr, nullptr, 0)) {
        AwaitAnswer();
        result.emplace(PQgetResult(conn));
        while (pg_result* more = PQgetResult(conn)) {
            PQclear(more);
        }
    }
    const pg_result* answer = result ? result->get() : nullptr;
    const ExecStatusType status = answer ? PQresultStatus(answer) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        return std::move(*result);
    }
    const std::string why = Trimmed(PQerrorMessage(conn));
    if (PQstatus(conn) == CONNECTION_BAD) {
        throw RecordUnreachable(shown_ + ": the server went away: " + why);
    }
    if (TimedOut(answer)) {
        const std::string cause =
            EndRequested() ? std::string("the call was cancelled as the station ends")
                           : "the server did not answer within " + Int(statementSeconds_) + " s";
        throw RecordUnreachable(shown_ + ": " + cause + ": " + why);
    }
    throw StationRecordError(shown_ + ": " + why);
}

// A request to end the program cancels the statement at once rather than wait out its bound;
// so does a server silent past it. One that does not heed the cancel either is given up, its
// connection left to the reconnection that follows an outage.
void PgRecord::AwaitAnswer() const {
    using Clock = std::chrono::steady_clock;
    pg_conn* conn = conn_.get();
    const Clock::time_point silent =
        Clock::now() + std::chrono::seconds(statementSeconds_) + SilentGrace;
    std::optional<Clock::time_point> givenUp;
    while (PQisBusy(conn)) {
        if (!givenUp && (EndRequested() || Clock::now() >= silent)) {
            Cancel();
            givenUp = Clock::now() + SilentGrace;
        } else if (givenUp && Clock::now() >= *givenUp) {
            throw RecordUnreachable(shown_ + ": the server did not answer within " +
                                    Int(statementSeconds_) + " s, nor heed its cancel");
        }
        if (SocketReady(PQsocket(conn), SocketWait::Read, 100) && !PQconsumeInput(conn)) {
            return;
        }
    }
}

void PgRecord::Cancel() const {
    PGcancel* cancel = PQgetCancel(conn_.get());
    if (cancel) {
        char why[256];
        PQcancel(cancel, why, sizeof why);
        PQfreeCancel(cancel);
    }
}

void PgRecord::Transaction(const std::function<void()>& work) {
    Run("BEGIN", {});
    try {
        work();
        Run("COMMIT", {});
    } catch (const StationRecordError&) {
        if (PQstatus(conn_.get()) == CONNECTION_OK) {
            PQclear(PQexec(conn_.get(), "ROLLBACK"));
        }
        throw;
    }
}

// Each version's columns are added in one statement, in the order of the table.
void PgRecord::BringUp() {
    for (int version = version_ + 1; version <= ServerVersion; ++version) {
        std::string added;
        for (const UnitColumn& column : UnitColumns()) {
            if (column.serverSince == version) {
                added += (added.empty() ? "ALTER TABLE units ADD COLUMN " : ", ADD COLUMN ") +
                         std::string(column.name) + " " + std::string(column.server);
            }
        }
        if (!added.empty()) {
            Run(added.c_str(), {});
        }
    }
    if (version_ < InstancesVersion) {
        for (const char* statement : AddInstances) {
            Run(statement, {});
        }
    }
    version_ = ServerVersion;
}

void PgRecord::Prepare(StationRecord::Mode mode) {
    const std::string current = Int(ServerVersion);
    Transaction([&] {
        if (mode == StationRecord::Mode::Create) {
            Run(SchemaLock, {});
            Run("CREATE TABLE IF NOT EXISTS kardiv_meta (name TEXT PRIMARY KEY, value TEXT NOT "
                "NULL)",
                {});
        } else if (PQgetisnull(Run("SELECT to_regclass('kardiv_meta')", {}).get(), 0, 0)) {
            throw StationRecordError(shown_ + ": not a station record (no units were written)");
        }
        const Result version =
            Run("SELECT value FROM kardiv_meta WHERE name = 'schema_version'", {});
        if (PQntuples(version.get()) == 1) {
            const std::string stored = PQgetvalue(version.get(), 0, 0);
            if (const std::optional<int> older = OlderVersion(stored)) {
                // The report reads it as it is; a station brings it to this version.
                version_ = *older;
                if (mode == StationRecord::Mode::Create) {
                    BringUp();
                    Run("UPDATE kardiv_meta SET value = $1 WHERE name = 'schema_version'",
                        {current});
                }
            } else if (stored != current) {
                throw StationRecordError(shown_ +
                                         ": written by another version of kardiv-cli "
                                         "(record version " +
                                         stored + ")");
            }
            return;
        }
        if (mode == StationRecord::Mode::Existing) {
            throw StationRecordError(shown_ + ": not a station record");
        }
        if (!PQgetisnull(Run("SELECT to_regclass('units')", {}).get(), 0, 0)) {
            throw StationRecordError(shown_ + ": not a station record (it has a table of units "
                                              "of another program)");
        }
        for (const std::string& statement : Schema()) {
            Run(statement.c_str(), {});
        }
        Run("INSERT INTO kardiv_meta (name, value) VALUES ('schema_version', $1)", {current});
    });
}

std::string PgRecord::Insert(std::string_view onConflict) {
    std::string values;
    for (std::size_t i = 1; i <= ServerColumns().size() + 1; ++i) {
        values += (i > 1 ? ", $" : "$") + std::to_string(i);
    }
    return "INSERT INTO units (" + ColumnNames() + ") VALUES (" + values + ") " +
           std::string(onConflict) + " RETURNING id";
}

std::vector<std::string> PgRecord::Values(const UnitRecord& unit, std::string_view result) const {
    // A unit sent on from a spool keeps the station that wrote it, which need not be this one.
    UnitRecord written = unit;
    if (written.station.empty()) {
        written.station = station_;
    }
    std::vector<std::string> values;
    for (const UnitColumn* column : ServerColumns()) {
        values.push_back(ColumnText(*column, written, result));
    }
    values.push_back(instance_);
    return values;
}

void PgRecord::Add(const UnitRecord& unit) {
    Forward(unit);
}

std::int64_t PgRecord::Start(const UnitRecord& unit) {
    const Result row = RunValues(Insert("").c_str(), Values(unit, "started"));
    return std::stoll(PQgetvalue(row.get(), 0, 0));
}

void PgRecord::Finish(std::int64_t id, const UnitRecord& unit) {
    Transaction([&] {
        std::string sets;
        std::vector<std::string> values;
        for (const UnitColumn* column : ServerColumns()) {
            if (!column->serverLeads) {
                values.push_back(ColumnText(*column, unit, UnitResultName(unit.result)));
                sets += (sets.empty() ? "" : ", ") + std::string(column->name) + " = $" +
                        Int(static_cast<std::int64_t>(values.size()));
            }
        }
        values.push_back(Int(id));
        values.push_back(unit.unitId);
        const std::string sql = "UPDATE units SET " + sets + " WHERE id = $" +
                                Int(static_cast<std::int64_t>(values.size()) - 1) +
                                " AND unit_id = $" + Int(static_cast<std::int64_t>(values.size()));
        const Result row = RunValues(sql.c_str(), values);
        if (std::string_view(PQcmdTuples(row.get())) != "1") {
            throw StationRecordError(shown_ + ": cannot record the unit: its started row is gone");
        }
        SettleClaim(unit);
    });
}

void PgRecord::Forward(const UnitRecord& unit) {
    const std::string sql = Insert("ON CONFLICT (unit_id) DO UPDATE SET " + Updated() +
                                   " WHERE units.result = 'started'");
    Transaction([&] {
        RunValues(sql.c_str(), Values(unit, UnitResultName(unit.result)));
        SettleClaim(unit);
    });
}

void PgRecord::SettleClaim(const UnitRecord& unit) {
    if (unit.result == UnitResult::Done) {
        Run("UPDATE serial_claims SET done = TRUE WHERE unit_id = $1", {unit.unitId});
    } else {
        Run("DELETE FROM serial_claims WHERE unit_id = $1 AND NOT done", {unit.unitId});
    }
}

void PgRecord::Join(const std::string& instance, const std::string& station) {
    instance_ = instance;
    station_ = station;
    Renew();
}

void PgRecord::Renew() {
    Run("INSERT INTO station_instances (instance, station, renewed) VALUES ($1, $2, now()) ON "
        "CONFLICT (instance) DO UPDATE SET renewed = now()",
        {instance_, station_});
}

void PgRecord::Leave() {
    Run("DELETE FROM station_instances WHERE instance = $1", {instance_});
}

int PgRecord::MarkAbandoned() {
    int marked = 0;
    Transaction([&] {
        const Result rows = Run(("UPDATE units SET result = 'interrupted', reason = $1, "
                                 "reason_code = $2 WHERE result = 'started' AND NOT " +
                                 InstanceLives("units"))
                                    .c_str(),
                                {AbandonedReason, AbandonedCode});
        marked = std::stoi(PQcmdTuples(rows.get()));
        Run(("DELETE FROM serial_claims WHERE NOT done AND NOT " + InstanceLives("serial_claims"))
                .c_str(),
            {});
    });
    return marked;
}

void PgRecord::VisitUnits(const UnitFilter& filter,
                          const std::function<void(const UnitRecord&)>& visit) const {
    VisitWhere(filter, "", visit);
}

void PgRecord::VisitLastUnits(const UnitFilter& filter,
                              const std::function<void(const UnitRecord&)>& visit) const {
    if (filter.sinceMs || filter.untilMs) {
        UnitStore::VisitLastUnits(filter, visit);
        return;
    }
    VisitWhere(filter,
               " AND id IN (SELECT max(id) FROM units WHERE serial <> '' AND serial_source NOT IN "
               "('socket', 'none') AND " +
                   FilterSql(Holds(version_, "lot")) + " GROUP BY serial)",
               visit);
}

// The times are read as the SQLite record reads them, which SQL of the server's own would not
// match.
void PgRecord::VisitWhere(const UnitFilter& filter, const std::string& also,
                          const std::function<void(const UnitRecord&)>& visit) const {
    // An older server, read by a report, has no location or slot yet, or no lot or operator.
    std::string columns;
    for (const UnitColumn& column : UnitColumns()) {
        columns += (columns.empty() ? "" : ", ") +
                   (column.serverSince <= version_ ? std::string(column.name) : "''");
    }
    Fetch("SELECT " + columns + " FROM units WHERE " + FilterSql(Holds(version_, "lot")) + also +
              " ORDER BY id",
          {filter.station ? "1" : "", filter.station.value_or(""), filter.script ? "1" : "",
           filter.script.value_or(""), filter.lot ? "1" : "", filter.lot.value_or("")},
          [&](const pg_result* rows, int r) {
              const UnitRecord unit = RowToUnit(rows, r);
              if (Matches(filter, unit)) {
                  visit(unit);
              }
          });
}

std::unique_ptr<UnitCounts> PgRecord::Counts(const UnitFilter& filter) const {
    if (filter.sinceMs || filter.untilMs) {
        return UnitStore::Counts(filter);
    }
    return std::make_unique<PgUnitCounts>(*this, filter, Holds(version_, "slot"),
                                          Holds(version_, "lot"));
}

void PgRecord::Fetch(const std::string& sql, const std::vector<std::string>& values,
                     const std::function<void(const pg_result*, int row)>& visit) const {
    Run("BEGIN READ ONLY", {});
    try {
        RunValues(("DECLARE units_read NO SCROLL CURSOR FOR " + sql).c_str(), values);
        for (;;) {
            const Result rows = Run("FETCH 1000 FROM units_read", {});
            if (PQntuples(rows.get()) == 0) {
                break;
            }
            for (int r = 0; r < PQntuples(rows.get()); ++r) {
                visit(rows.get(), r);
            }
        }
        Run("COMMIT", {});
    } catch (const StationRecordError&) {
        if (PQstatus(conn_.get()) == CONNECTION_OK) {
            PQclear(PQexec(conn_.get(), "ROLLBACK"));
        }
        throw;
    }
}

bool PgRecord::Verified(std::string_view serial, std::string_view blockHex) const {
    return PQntuples(Run("SELECT 1 FROM units WHERE serial = $1 AND block_hex = $2 AND result = "
                         "'done' LIMIT 1",
                         {serial, blockHex})
                         .get()) > 0;
}

// The claim row is taken before the reader is written and held until the unit's outcome. Its
// primary key decides between stations: of two racing to insert the same serial and block, the
// server lets exactly one insert, whatever each read before. A done claim stays (the serial was
// programmed); one of a unit that was not done is given up, and one whose station's lease has
// lapsed (it died) is free: the insert takes it over, the row locked, so that of two stations
// only the first does and the second finds it held by a living one.
SerialClaim PgRecord::Claim(const UnitRecord& unit, bool retake) {
    const std::initializer_list<std::string_view> key = {unit.serial, unit.blockHex, unit.unitId,
                                                         station_, instance_};
    const std::string take =
        "INSERT INTO serial_claims (serial, block_hex, unit_id, station, instance, done) VALUES "
        "($1, $2, $3, $4, $5, FALSE) ON CONFLICT (serial, block_hex) DO UPDATE SET unit_id = "
        "EXCLUDED.unit_id, station = EXCLUDED.station, instance = EXCLUDED.instance WHERE NOT "
        "serial_claims.done AND NOT " +
        InstanceLives("serial_claims");
    try {
        // A claim given up between the insert and the look is tried again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const Result taken = Run(take.c_str(), key);
            if (std::string_view(PQcmdTuples(taken.get())) == "1") {
                return SerialClaim::Claimed;
            }
            if (retake) {
                // Only one station moves a done claim to its unit: the row is locked while the
                // first does, and the second then finds it not done.
                const Result moved = Run("UPDATE serial_claims SET unit_id = $3, station = $4, "
                                         "instance = $5, done = FALSE WHERE serial = $1 AND "
                                         "block_hex = $2 AND done",
                                         key);
                return std::string_view(PQcmdTuples(moved.get())) == "1" ? SerialClaim::Claimed
                                                                         : SerialClaim::Busy;
            }
            const Result held = Run("SELECT done FROM serial_claims WHERE serial = $1 AND "
                                    "block_hex = $2",
                                    {unit.serial, unit.blockHex});
            if (PQntuples(held.get()) == 1) {
                return std::string_view(PQgetvalue(held.get(), 0, 0)) == "t"
                           ? SerialClaim::DoneBefore
                           : SerialClaim::Busy;
            }
        }
        return SerialClaim::Busy;
    } catch (const RecordUnreachable&) {
        return SerialClaim::Unreachable;
    }
}

void PgRecord::SaveCopy(const std::string& path) const {
    StationRecord copy(path, StationRecord::Mode::Create);
    VisitUnits({}, [&copy](const UnitRecord& unit) { copy.Add(unit); });
}

} // namespace kardiv
