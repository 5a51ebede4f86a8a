#include "station_record.h"

#include <sqlite3.h>
#include <utility>

namespace kardiv {
namespace {

constexpr const char* CreateSchema = R"(
CREATE TABLE units (
    id          INTEGER PRIMARY KEY,
    time        TEXT    NOT NULL,
    host        TEXT    NOT NULL,
    model       TEXT    NOT NULL,
    firmware    TEXT    NOT NULL,
    serial      TEXT    NOT NULL,
    port        TEXT    NOT NULL,
    script      TEXT    NOT NULL,
    block_hex   TEXT    NOT NULL,
    block_crc   TEXT    NOT NULL,
    result      TEXT    NOT NULL CHECK (result IN ('done', 'failed', 'interrupted', 'skipped')),
    reason      TEXT    NOT NULL,
    duration_ms INTEGER NOT NULL
);
CREATE INDEX units_by_serial ON units (serial, block_hex);
PRAGMA user_version = 1;
)";

constexpr const char* UnitColumns = "time, host, model, firmware, serial, port, script, block_hex, "
                                    "block_crc, result, reason, duration_ms";

// One prepared statement, finalized on every way out.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) {
            stmt_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return stmt_ != nullptr; }
    void Bind(int index, std::string_view text) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    void Bind(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return sqlite3_step(stmt_); }
    std::string Text(int column) const {
        const auto* text = sqlite3_column_text(stmt_, column);
        return text ? reinterpret_cast<const char*>(text) : "";
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

int UserVersion(sqlite3* db) {
    Statement query(db, "PRAGMA user_version");
    return query.Ok() && query.Step() == SQLITE_ROW ? static_cast<int>(query.Int(0)) : -1;
}

int TableCount(sqlite3* db) {
    Statement query(db, "SELECT count(*) FROM sqlite_master");
    return query.Ok() && query.Step() == SQLITE_ROW ? static_cast<int>(query.Int(0)) : -1;
}

} // namespace

StationRecord::StationRecord(const std::string& path, Mode mode) : path_(path) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX |
                      (mode == Mode::Create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StationRecordError(path + ": " + reason);
    }
    // A report may read while a station writes; each waits briefly for the other's transaction.
    sqlite3_busy_timeout(db_, 5000);
    try {
        Prepare(mode);
    } catch (...) {
        sqlite3_close(db_);
        throw;
    }
}

StationRecord::~StationRecord() {
    sqlite3_close(db_);
}

void StationRecord::Fail(std::string_view what) const {
    throw StationRecordError(path_ + ": " + std::string(what) + ": " + sqlite3_errmsg(db_));
}

void StationRecord::Prepare(Mode mode) {
    if (mode == Mode::Create) {
        // The write-ahead log lets a report read while the station writes, and a commit costs one
        // sync of the log; full sync keeps a unit once its line was shown, even on a power cut.
        if (sqlite3_exec(db_, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL", nullptr,
                         nullptr, nullptr) != SQLITE_OK) {
            Fail("cannot open the record");
        }
    }
    // A report only reads, and may do so from a file it cannot write.
    const char* begin = mode == Mode::Create ? "BEGIN IMMEDIATE" : "BEGIN";
    if (sqlite3_exec(db_, begin, nullptr, nullptr, nullptr) != SQLITE_OK) {
        Fail("cannot open the record");
    }
    const int version = UserVersion(db_);
    std::string problem;
    if (version < 0) {
        problem = "not a database";
    } else if (version > SchemaVersion) {
        problem = "written by a newer version of kardiv-cli (record version " +
                  std::to_string(version) + ")";
    } else if (version == 0 && (mode == Mode::Existing || TableCount(db_) != 0)) {
        problem = "not a station record";
    } else if (version == 0 &&
               sqlite3_exec(db_, CreateSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        problem = std::string("cannot create the record: ") + sqlite3_errmsg(db_);
    }
    if (!problem.empty()) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw StationRecordError(path_ + ": " + problem);
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Fail("cannot create the record");
    }
}

void StationRecord::Add(const UnitRecord& unit) {
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Fail("cannot record the unit");
    }
    {
        Statement insert(db_, std::string("INSERT INTO units (") + UnitColumns +
                                  ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
        if (insert.Ok()) {
            insert.Bind(1, unit.time);
            insert.Bind(2, unit.host);
            insert.Bind(3, unit.model);
            insert.Bind(4, unit.firmware);
            insert.Bind(5, unit.serial);
            insert.Bind(6, unit.port);
            insert.Bind(7, unit.script);
            insert.Bind(8, unit.blockHex);
            insert.Bind(9, unit.blockCrc);
            insert.Bind(10, UnitResultName(unit.result));
            insert.Bind(11, unit.reason);
            insert.Bind(12, unit.durationMs);
        }
        if (!insert.Ok() || insert.Step() != SQLITE_DONE) {
            const std::string reason = sqlite3_errmsg(db_);
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw StationRecordError(path_ + ": cannot record the unit: " + reason);
        }
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string reason = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw StationRecordError(path_ + ": cannot record the unit: " + reason);
    }
}

std::vector<UnitRecord> StationRecord::Units() const {
    Statement query(db_, std::string("SELECT ") + UnitColumns + " FROM units ORDER BY id");
    if (!query.Ok()) {
        Fail("cannot read the record");
    }
    std::vector<UnitRecord> units;
    int step = SQLITE_ROW;
    while ((step = query.Step()) == SQLITE_ROW) {
        UnitRecord unit{query.Text(0), query.Text(1),      query.Text(2),  query.Text(3),
                        query.Text(4), query.Text(5),      query.Text(6),  query.Text(7),
                        query.Text(8), UnitResult::Failed, query.Text(10), query.Int(11)};
        if (!ParseUnitResult(query.Text(9), unit.result)) {
            throw StationRecordError(path_ + ": unknown result " + query.Text(9));
        }
        units.push_back(std::move(unit));
    }
    if (step != SQLITE_DONE) {
        Fail("cannot read the record");
    }
    return units;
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

} // namespace kardiv
