#include "station_record.h"

#include "record_counts.h"
#include "sqlite_statement.h"
#include "unit_columns.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <sqlite3.h>
#include <utility>

namespace kardiv {
namespace {

// The SQLite record's types are padded to the widest of them.
constexpr std::size_t TypeWidth = 8;

// The names of the columns a record of this version has, in order; what it did not record is
// read as empty text when asEmpty is set, and left out otherwise.
std::string ColumnList(int version, bool asEmpty) {
    std::string list;
    for (const UnitColumn& column : UnitColumns()) {
        if (column.since <= version || asEmpty) {
            list += (list.empty() ? "" : ", ") + (column.since <= version
                                                      ? std::string(column.name)
                                                      : "'' AS " + std::string(column.name));
        }
    }
    return list;
}

// The columns added after the version, each added to its table with an empty text in every row.
std::string AddColumnsAfter(int version) {
    std::string sql;
    for (const UnitColumn& column : UnitColumns()) {
        if (column.since > version) {
            sql += "ALTER TABLE units ADD COLUMN " + std::string(column.name) + " " +
                   std::string(column.sqlite) + "; ";
        }
    }
    return sql;
}

constexpr const char* UnitsIndex = "CREATE INDEX units_by_serial ON units (serial, block_hex);";

// Version 7, a step of its own after the columns: each unit names the running station that wrote
// it, and the stations at work keep a lease here (renewed as a Julian day on this computer's
// clock), so that two stations sharing the file leave each other's started units alone.
constexpr int InstancesVersion = 7;
constexpr const char* InstancesStep =
    "ALTER TABLE units ADD COLUMN instance TEXT NOT NULL DEFAULT ''; CREATE TABLE "
    "station_instances (instance TEXT PRIMARY KEY, station TEXT NOT NULL, renewed REAL NOT NULL);";

// Whether the unit's station is still at work: its lease was renewed within LeaseTime.
std::string InstanceLives() {
    return "EXISTS (SELECT 1 FROM station_instances i WHERE i.instance = units.instance AND "
           "i.renewed > julianday('now') - " +
           std::to_string(LeaseTime.count()) + " / 86400.0)";
}

std::string InsertUnit() {
    std::string values;
    for (std::size_t i = 1; i <= UnitColumns().size(); ++i) {
        values += (i > 1 ? ", ?" : "?") + std::to_string(i);
    }
    return "INSERT INTO units (" + ColumnList(StationRecord::SchemaVersion, false) +
           ", instance) VALUES (" + values + ", @instance)";
}

// The started row with the unit's outcome: every column set, the row's id bound last.
std::string FinishUnit() {
    std::string sets;
    int index = 1;
    for (const UnitColumn& column : UnitColumns()) {
        sets += std::string(index > 1 ? ", " : "") + std::string(column.name) + " = ?" +
                std::to_string(index);
        ++index;
    }
    return "UPDATE units SET " + sets + " WHERE id = ?" + std::to_string(index);
}

std::string VersionPragma() {
    return "PRAGMA user_version = " + std::to_string(StationRecord::SchemaVersion) + ";";
}

// The units table of the current version, under the name (a migration builds it aside).
std::string UnitsTableNamed(std::string_view name) {
    std::string sql =
        "\nCREATE TABLE " + std::string(name) + " (\n    id            INTEGER PRIMARY KEY";
    for (const UnitColumn& column : UnitColumns()) {
        sql += ",\n" + DeclarationLine(column.name, column.sqlite, TypeWidth, column.check);
    }
    return sql + "\n);\n";
}

// -1 when the file cannot be read as a database (the library's message says why).
int UserVersion(sqlite3* db) {
    Statement query(db, "PRAGMA user_version");
    return query.Ok() && query.Step() == SQLITE_ROW ? static_cast<int>(query.Int(0)) : -1;
}

int TableCount(sqlite3* db) {
    Statement query(db, "SELECT count(*) FROM sqlite_master");
    return query.Ok() && query.Step() == SQLITE_ROW ? static_cast<int>(query.Int(0)) : -1;
}

// A view or a virtual table under the name could make a report read without end.
bool UnitsIsTable(sqlite3* db) {
    Statement query(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'units' "
                        "AND sql NOT LIKE 'CREATE VIRTUAL%'");
    return query.Ok() && query.Step() == SQLITE_ROW;
}

bool Exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A name SQLite would read as a URI ("file:...") or as its in-memory database is made a plain
// path to a file of that name in the current folder.
std::string PlainPath(const std::string& path) {
    if (path.starts_with("file:") || path == ":memory:") {
        return "./" + path;
    }
    return path;
}

// The path as an SQLite URI that opens the file as it is, with no journal, for a reader that can
// make no -wal or -shm file beside it (a read-only mount or folder).
std::string ImmutableUri(const std::string& path) {
    constexpr std::string_view Hex = "0123456789ABCDEF";
    std::string uri = "file:";
    std::string plain = path;
    std::replace(plain.begin(), plain.end(), '\\', '/');
    for (const char c : plain) {
        const auto b = static_cast<unsigned char>(c);
        if (std::isalnum(b) || std::string_view("/._-~:").find(c) != std::string_view::npos) {
            uri += c;
        } else {
            uri += {'%', Hex[b >> 4], Hex[b & 0x0F]};
        }
    }
    return uri + "?immutable=1";
}

// The units of an older record as the current version's: what it did not record is empty.
std::string UnitsOfVersion(int version) {
    return "(SELECT id, " + ColumnList(version, true) + " FROM units)";
}

// The same read as rows of the units table, where the condition may name its other columns.
std::string SelectUnits(int version, std::string_view where) {
    return "SELECT " + ColumnList(version, true) + " FROM units " + std::string(where) +
           " ORDER BY id";
}

// The duration is bound as the integer its column holds.
void BindColumn(Statement& write, int index, const UnitColumn& column, const UnitRecord& unit,
                std::string_view result) {
    switch (column.value) {
    case ColumnValue::Text:
        write.Bind(index, unit.*column.text);
        break;
    case ColumnValue::Result:
        write.Bind(index, result);
        break;
    case ColumnValue::Duration:
        write.Bind(index, unit.durationMs);
        break;
    }
}

UnitRecord RowToUnit(const Statement& row) {
    return ReadColumns([&row](std::size_t i) { return row.TextOrNull(static_cast<int>(i)); });
}

} // namespace

StationRecord::StationRecord(const std::string& path, Mode mode)
    : path_(path), writer_(mode == Mode::Create) {
    if (path.empty()) {
        throw StationRecordError("the record needs a file name");
    }
    // The report never writes, so it also reads a record on a read-only mount.
    const int flags =
        SQLITE_OPEN_FULLMUTEX |
        (mode == Mode::Create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY);
    Open(PlainPath(path), flags);
    try {
        Configure(mode);
    } catch (const StationRecordError&) {
        // A record no station has open (no write-ahead log beside it) is read as it is where
        // this user cannot make the log's files.
        if (mode == Mode::Create || std::filesystem::exists(path + "-wal") ||
            !std::filesystem::exists(path)) {
            throw;
        }
        sqlite3_close(db_);
        db_ = nullptr;
        Open(ImmutableUri(path), flags | SQLITE_OPEN_URI);
        Configure(mode);
    }
}

void StationRecord::Open(const std::string& name, int flags) {
    if (sqlite3_open_v2(name.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StationRecordError(path_ + ": " + reason);
    }
}

void StationRecord::Configure(Mode mode) {
    // The file may come from anywhere: its schema may not run functions or change itself.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // A report may read while a station writes; each waits briefly for the other's transaction.
    sqlite3_busy_timeout(db_, 5000);
    try {
        if (mode == Mode::Create && sqlite3_db_readonly(db_, "main") == 1) {
            throw StationRecordError(path_ + ": the station cannot write it (a read-only file "
                                             "or mount)");
        }
        Prepare(mode);
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

StationRecord::~StationRecord() {
    // SQLite folds the write-ahead log into the file only when its last connection closes; a
    // report or another station still reading would leave the units in the -wal file, out of
    // a copy of the record alone. A station ends with them in the file, the log emptied.
    if (writer_) {
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    sqlite3_close(db_);
}

void StationRecord::Fail(std::string_view what) const {
    throw StationRecordError(path_ + ": " + std::string(what) + ": " + sqlite3_errmsg(db_));
}

void StationRecord::Prepare(Mode mode) {
    if (mode == Mode::Create) {
        // The write-ahead log lets a report read while the station writes, and a commit costs one
        // sync of the log; full sync keeps a unit once its line was shown, even on a power cut.
        if (!Exec(db_, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL")) {
            Fail("cannot open the record");
        }
    }
    // A report only reads, and may do so from a file it cannot write.
    if (!Exec(db_, mode == Mode::Create ? "BEGIN IMMEDIATE" : "BEGIN")) {
        Fail("cannot open the record");
    }
    version_ = UserVersion(db_);
    const int found = version_;
    std::string problem;
    if (version_ < 0) {
        problem = sqlite3_errmsg(db_);
    } else if (version_ > SchemaVersion) {
        problem = "written by a newer version of kardiv-cli (record version " +
                  std::to_string(version_) + ")";
    } else if (version_ == 0 && (mode == Mode::Existing || TableCount(db_) != 0)) {
        problem = "not a station record";
    } else if (version_ == 0) {
        if (!Exec(db_, UnitsTableNamed("units") + UnitsIndex + VersionPragma())) {
            problem = std::string("cannot create the record: ") + sqlite3_errmsg(db_);
        }
        version_ = SchemaVersion;
    } else if (!UnitsIsTable(db_)) {
        problem = "not a station record (it has no table of units)";
    } else if (version_ == 1 && mode == Mode::Create) {
        // Every row is kept; what older stations did not record stays empty.
        const std::string version1 = ColumnList(1, false);
        if (!Exec(db_, UnitsTableNamed("units_new") + "INSERT INTO units_new (id, " + version1 +
                           ") SELECT id, " + version1 +
                           " FROM units; DROP TABLE units; ALTER TABLE units_new RENAME TO "
                           "units; " +
                           UnitsIndex + VersionPragma())) {
            problem =
                std::string("cannot bring the record to this version: ") + sqlite3_errmsg(db_);
        }
        version_ = SchemaVersion;
    } else if (version_ < SchemaVersion && mode == Mode::Create) {
        // Rows of older stations keep their reason's text, with no code, and have no unit id,
        // location, slot, station, lot or operator.
        if (!Exec(db_, AddColumnsAfter(version_) + VersionPragma())) {
            problem =
                std::string("cannot bring the record to this version: ") + sqlite3_errmsg(db_);
        }
        version_ = SchemaVersion;
    }
    if (problem.empty() && mode == Mode::Create && found < InstancesVersion &&
        !Exec(db_, InstancesStep)) {
        problem = std::string("cannot bring the record to this version: ") + sqlite3_errmsg(db_);
    }
    if (!problem.empty()) {
        Exec(db_, "ROLLBACK");
        throw StationRecordError(path_ + ": " + problem);
    }
    if (!Exec(db_, "COMMIT")) {
        Fail("cannot create the record");
    }
}

void StationRecord::Write(const std::string& sql, const UnitRecord& unit, std::string_view result,
                          std::int64_t id) {
    if (!Exec(db_, "BEGIN IMMEDIATE")) {
        Fail("cannot record the unit");
    }
    std::string reason;
    {
        Statement write(db_, sql);
        if (write.Ok()) {
            int index = 1;
            for (const UnitColumn& column : UnitColumns()) {
                BindColumn(write, index++, column, unit, result);
            }
            write.Bind("@instance", instance_);
            if (id != 0) {
                write.Bind(index, id);
            }
        }
        if (!write.Ok() || write.Step() != SQLITE_DONE) {
            reason = sqlite3_errmsg(db_);
        } else if (sqlite3_changes(db_) != 1) {
            reason = "its started row is gone";
        }
    }
    if (reason.empty() && !Exec(db_, "COMMIT")) {
        reason = sqlite3_errmsg(db_);
    }
    if (!reason.empty()) {
        Exec(db_, "ROLLBACK");
        throw StationRecordError(path_ + ": cannot record the unit: " + reason);
    }
}

void StationRecord::Add(const UnitRecord& unit) {
    Write(InsertUnit(), unit, UnitResultName(unit.result), 0);
}

std::int64_t StationRecord::Start(const UnitRecord& unit) {
    Write(InsertUnit(), unit, "started", 0);
    return sqlite3_last_insert_rowid(db_);
}

void StationRecord::Finish(std::int64_t id, const UnitRecord& unit) {
    Write(FinishUnit(), unit, UnitResultName(unit.result), id);
}

void StationRecord::RunForInstance(const std::string& sql) {
    Statement run(db_, sql);
    if (!run.Ok()) {
        Fail("cannot update the record");
    }
    run.Bind(1, instance_);
    run.Bind(2, station_);
    if (run.Step() != SQLITE_DONE) {
        Fail("cannot update the record");
    }
}

void StationRecord::Join(const std::string& instance, const std::string& station) {
    instance_ = instance;
    station_ = station;
    Renew();
}

void StationRecord::Renew() {
    RunForInstance("INSERT INTO station_instances (instance, station, renewed) VALUES (?1, ?2, "
                   "julianday('now')) ON CONFLICT (instance) DO UPDATE SET renewed = "
                   "excluded.renewed");
}

void StationRecord::Leave() {
    RunForInstance("DELETE FROM station_instances WHERE instance = ?1");
}

int StationRecord::MarkAbandoned() {
    Statement mark(db_, "UPDATE units SET result = 'interrupted', reason = ?1, reason_code = ?2 "
                        "WHERE result = 'started' AND NOT " +
                            InstanceLives());
    if (!mark.Ok()) {
        Fail("cannot update the record");
    }
    mark.Bind(1, AbandonedReason);
    mark.Bind(2, AbandonedCode);
    if (mark.Step() != SQLITE_DONE) {
        Fail("cannot update the record");
    }
    return sqlite3_changes(db_);
}

std::vector<UnitRecord> StationRecord::UnitsToSend() const {
    std::vector<UnitRecord> units;
    Select(SelectUnits(version_, "WHERE result <> 'started' OR NOT " + InstanceLives()), {},
           [&units](const UnitRecord& u) { units.push_back(u); });
    return units;
}

void StationRecord::VisitUnits(const UnitFilter& filter,
                               const std::function<void(const UnitRecord&)>& visit) const {
    VisitWhere(FilterClause(filter), filter, visit);
}

void StationRecord::VisitLastUnits(const UnitFilter& filter,
                                   const std::function<void(const UnitRecord&)>& visit) const {
    VisitWhere(LastOfEachSerial(filter, UnitsOfVersion(version_)), filter, visit);
}

void StationRecord::VisitWhere(const std::string& where, const UnitFilter& filter,
                               const std::function<void(const UnitRecord&)>& visit) const {
    AddReportFunctions(db_);
    Select("SELECT " + ColumnList(SchemaVersion, false) + " FROM " + UnitsOfVersion(version_) +
               where + " ORDER BY id",
           filter, visit);
}

void StationRecord::Select(const std::string& sql, const UnitFilter& filter,
                           const std::function<void(const UnitRecord&)>& visit) const {
    Statement query(db_, sql);
    if (!query.Ok()) {
        Fail("cannot read the record");
    }
    BindFilter(query, filter);
    int step = SQLITE_ROW;
    while ((step = query.Step()) == SQLITE_ROW) {
        visit(RowToUnit(query));
    }
    if (step != SQLITE_DONE) {
        Fail("cannot read the record");
    }
}

std::unique_ptr<UnitCounts> StationRecord::Counts(const UnitFilter& filter) const {
    return CountRecordUnits(db_, UnitsOfVersion(version_), path_, filter);
}

bool StationRecord::Verified(std::string_view serial, std::string_view blockHex) const {
    Statement query(db_, "SELECT 1 FROM units WHERE serial = ?1 AND block_hex = ?2 AND "
                         "result = 'done' LIMIT 1");
    if (!query.Ok()) {
        Fail("cannot read the record");
    }
    query.Bind(1, serial);
    query.Bind(2, blockHex);
    const int step = query.Step();
    if (step != SQLITE_ROW && step != SQLITE_DONE) {
        Fail("cannot read the record");
    }
    return step == SQLITE_ROW;
}

bool StationRecord::Forget(std::string_view unitId) {
    Statement forget(db_, "DELETE FROM units WHERE unit_id = ?1 AND unit_id <> ''");
    if (!forget.Ok()) {
        Fail("cannot update the record");
    }
    forget.Bind(1, unitId);
    if (forget.Step() != SQLITE_DONE) {
        Fail("cannot update the record");
    }
    return sqlite3_changes(db_) > 0;
}

bool StationRecord::StillAtPath() const {
    // A file system that cannot tell (the control is unknown to its layer) is taken at its word.
    int moved = 0;
    return sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK ||
           moved == 0;
}

void StationRecord::SaveCopy(const std::string& path) const {
    sqlite3* copy = nullptr;
    std::string reason;
    if (sqlite3_open_v2(PlainPath(path).c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        reason = copy ? sqlite3_errmsg(copy) : "out of memory";
    } else if (sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db_, "main")) {
        sqlite3_backup_step(backup, -1);
        if (sqlite3_backup_finish(backup) != SQLITE_OK) {
            reason = sqlite3_errmsg(copy);
        }
    } else {
        reason = sqlite3_errmsg(copy);
    }
    sqlite3_close(copy);
    if (!reason.empty()) {
        throw StationRecordError(path + ": cannot save a copy of the record: " + reason);
    }
}

} // namespace kardiv
