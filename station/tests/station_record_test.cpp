/*
 * Tests StationRecord, an SQLite file of units, through its own calls and through plain SQLite
 * connections that act as other programs. A test builds a file at path with Mode::Create or raw
 * SQL, then reads it back through another StationRecord or IntOf. Older schemas come from two
 * literal scripts or from dropping columns of a current record; Mode::Existing reads them
 * unchanged and Mode::Create upgrades them in place. A unit goes in whole through Add, or through
 * Start and then Finish with the id Start returned, while Join, Renew and Leave settle when
 * another station may mark a started one.
 */
#include "record_file_test.h"
#include "station_record.h"
#include "unit_fixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace kardiv {
namespace {

namespace fs = std::filesystem;

// Adds to the shared fixture a way of looking at the file that bypasses StationRecord, so a wrong
// write cannot be hidden by an equally wrong read. The path, the folder and Execute come from the
// base.
class StationRecordTest : public RecordFileTest {
public:
    // The first column of the first row of a query, as another program would read it.
    int IntOf(const std::string& sql) {
        // A connection of its own is opened for each call, so the query sees what has been
        // committed to the file and nothing that is still pending in a StationRecord.
        sqlite3* db = nullptr;
        // Has to start as null: when the open or the prepare fails, sqlite3_finalize still runs
        // below, and on a null statement it does nothing.
        sqlite3_stmt* stmt = nullptr;
        // Returned when the open, the prepare or the first step fails. A count or a version that
        // is really 0 thus stays distinct from a query that could not run.
        int value = -1;
        if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
            sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            value = sqlite3_column_int(stmt, 0);
        }
        // The statement goes before the connection, because sqlite3_close refuses with SQLITE_BUSY
        // while a statement is alive and would leave the file open for the rest of the test.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return value;
    }
};

// Builds a unit whose failure texts follow from its result: Done gets no reason and no reason
// code, and any other result gets "the reader does not answer" with "no-answer". Station, lot and
// operator are not set here; tests that need them assign them afterwards. Two calls with the same
// arguments compare equal, which is why tests can rebuild the expected unit instead of keeping it.
UnitRecord Unit(std::string serial, UnitResult result, std::string blockHex = "AB01") {
    // Made before the braces below, where serial is moved from; reading serial after that move
    // would give an unspecified text. Serial "NEW1" gives "unit-NEW1", the id the Forget calls
    // rely on.
    std::string unitId = "unit-" + serial;
    return {"2026-12-14T14:30:05.123Z",
            "bench-3",
            "VRK-652",
            "0150",
            std::move(serial),
            "COM3",
            "loja.tvk",
            std::move(blockHex),
            "1D0F",
            result,
            result == UnitResult::Done ? "" : "the reader does not answer",
            1432,
            "",
            "device",
            result == UnitResult::Done ? "" : "no-answer",
            std::move(unitId),
            "1-2.3",
            "A3"};
}

// What a record of version 6 or older lacks of one this program makes.
constexpr const char* WithoutInstances =
    "ALTER TABLE units DROP COLUMN instance; DROP TABLE station_instances; ";

// The first version's table, as stations before the warning and the started units wrote it.
constexpr const char* Version1Schema = R"(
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
INSERT INTO units VALUES (7, '2026-12-01T10:00:00.000Z', 'bench', 'VRK-652', '01.50', 'OLD1',
    'COM1', 'loja.tvk', 'AB01', '1D0F', 'done', '', 1200);
INSERT INTO units VALUES (9, '2026-12-01T10:00:02.000Z', 'bench', 'VRK-652', '01.50', 'OLD2',
    'COM1', 'loja.tvk', 'AB01', '1D0F', 'failed', 'VRK-652 não responde', 2700);
PRAGMA user_version = 1;
)";

// The second version's table: units with a warning and a serial source, but no reason code.
constexpr const char* Version2Schema = R"(
CREATE TABLE units (
    id            INTEGER PRIMARY KEY,
    time          TEXT    NOT NULL,
    host          TEXT    NOT NULL,
    model         TEXT    NOT NULL,
    firmware      TEXT    NOT NULL,
    serial        TEXT    NOT NULL,
    port          TEXT    NOT NULL,
    script        TEXT    NOT NULL,
    block_hex     TEXT    NOT NULL,
    block_crc     TEXT    NOT NULL,
    result        TEXT    NOT NULL
                  CHECK (result IN ('done', 'failed', 'interrupted', 'skipped', 'started')),
    reason        TEXT    NOT NULL,
    duration_ms   INTEGER NOT NULL,
    warning       TEXT    NOT NULL DEFAULT '',
    serial_source TEXT    NOT NULL DEFAULT ''
);
CREATE INDEX units_by_serial ON units (serial, block_hex);
INSERT INTO units VALUES (4, '2026-12-10T09:00:00.000Z', 'bench', 'VRK-652', '01.50', 'V2A',
    'COM1', 'loja.tvk', 'AB01', '1D0F', 'done', '', 1300,
    'Sem trilhas ativadas o leitor não funcionará corretamente', 'device');
INSERT INTO units VALUES (5, '2026-12-10T09:00:02.000Z', 'bench', 'VRN-418', '01.50', 'V2B',
    'COM2', 'loja.tvk', 'AB01', '1D0F', 'failed', 'VRN-418 não responde', 2700, '', 'socket');
INSERT INTO units VALUES (6, '2026-12-10T09:00:05.000Z', 'bench', 'VRK-652', '01.50', 'V2C',
    'COM3', 'loja.tvk', 'AB01', '1D0F', 'started', '', 0, '', 'device');
PRAGMA user_version = 2;
)";

// A record of the current version made older: the columns version 7 added are taken out.
const std::string DropLotAndOperator =
    "ALTER TABLE units DROP COLUMN operator; ALTER TABLE units DROP COLUMN lot; ";

// SIM00001 appears twice with different results, and both rows must come back: a serial number is
// no key, and the order read is the order written.
TEST_F(StationRecordTest, KeepsEveryUnitAsWrittenAcrossOpenings) {
    const std::vector<UnitRecord> written = {
        Unit("SIM00001", UnitResult::Done),
        Unit("SIM00002", UnitResult::Failed),
        Unit("SIM00003", UnitResult::Interrupted, ""),
        Unit("SIM00001", UnitResult::Skipped),
        // Texts go in as bound values: quotes and SQL in a serial number are just text.
        Unit("x'); DROP TABLE units; --", UnitResult::Done),
        Unit("ÇÃO \"aspas\"\nlinha", UnitResult::Failed),
    };
    {
        // Scoped so that the record is closed before the second half opens it; the second
        // comparison then rests on the file and not on the first connection.
        StationRecord record(path, StationRecord::Mode::Create);
        for (const UnitRecord& unit : written) {
            record.Add(unit);
        }
        EXPECT_EQ(record.Units(), written);
    }
    StationRecord reopened(path, StationRecord::Mode::Existing);
    EXPECT_EQ(reopened.Units(), written);
}

// Compares whole records, so two columns swapped between the write and the read show up as soon as
// their values differ.
TEST_F(StationRecordTest, EveryColumnReadsBackInItsOwnField) {
    const UnitRecord added = EveryFieldSet("1", UnitResult::Done);
    // The row is started from the "3" record and must read back as this one. A column that Finish
    // forgot to write would keep its value from "3" and break the comparison.
    const UnitRecord finished = EveryFieldSet("2", UnitResult::Failed);
    {
        StationRecord record(path, StationRecord::Mode::Create);
        record.Add(added);
        // The outcome replaces every column the start wrote.
        record.Finish(record.Start(EveryFieldSet("3", UnitResult::Skipped)), finished);
    }
    StationRecord reopened(path, StationRecord::Mode::Existing);
    EXPECT_EQ(reopened.Units(), (std::vector<UnitRecord>{added, finished}));
}

// Both parts must match one done row. SIM00001 with AB02 fails on the block, SIM00002 and SIM00003
// with AB01 fail on the result, and SIM00009 has no row at all.
TEST_F(StationRecordTest, VerifiedOnlyByADoneUnitWithTheSameBlock) {
    StationRecord record(path, StationRecord::Mode::Create);
    record.Add(Unit("SIM00001", UnitResult::Done, "AB01"));
    record.Add(Unit("SIM00002", UnitResult::Failed, "AB01"));
    record.Add(Unit("SIM00003", UnitResult::Interrupted, "AB01"));
    struct Case {
        const char* serial;
        const char* block;
        bool verified;
    } cases[] = {
        {"SIM00001", "AB01", true},  {"SIM00001", "AB02", false}, {"SIM00002", "AB01", false},
        {"SIM00003", "AB01", false}, {"SIM00009", "AB01", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(record.Verified(c.serial, c.block), c.verified) << c.serial << ' ' << c.block;
    }
}

TEST_F(StationRecordTest, NewRecordCarriesItsSchemaVersion) {
    { StationRecord record(path, StationRecord::Mode::Create); }
    // Read with plain SQLite calls, because the version has to be in the file's header field where
    // other programs and later openings find it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), StationRecord::SchemaVersion);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// Each case makes its file, opens it in the given mode and expects a StationRecordError that names
// both the path and the cause. The same kind of file can be fine in one mode and wrong in the
// other, so the mode is part of the case.
TEST_F(StationRecordTest, RefusesFilesThatAreNoRecordOfThisVersion) {
    struct Case {
        const char* name;
        // Takes the fixture as a parameter so that the captureless lambdas in the table can reach
        // its path and Execute.
        std::function<void(StationRecordTest&)> make;
        StationRecord::Mode mode;
        const char* reason;
    } cases[] = {
        {"missing file, report", [](StationRecordTest&) {}, StationRecord::Mode::Existing,
         "unable to open"},
        {"text file",
         [](StationRecordTest& t) { std::ofstream(t.path) << "time,serial\n1,2\nnot sqlite\n"; },
         StationRecord::Mode::Create, "not a database"},
        {"another program's database",
         [](StationRecordTest& t) { t.Execute("CREATE TABLE orders (id INTEGER)"); },
         StationRecord::Mode::Create, "not a station record"},
        {"empty database, report", [](StationRecordTest& t) { t.Execute("VACUUM"); },
         StationRecord::Mode::Existing, "not a station record"},
        {"newer record",
         [](StationRecordTest& t) {
             { StationRecord record(t.path, StationRecord::Mode::Create); }
             // Must stay above StationRecord::SchemaVersion, and the expected text repeats it.
             // When the schema itself reaches 8, both numbers have to move up, or the record opens
             // normally and the case fails.
             t.Execute("PRAGMA user_version = 8");
         },
         StationRecord::Mode::Create, "newer version of kardiv-cli (record version 8)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left behind; otherwise the SQL of the database cases would
        // run against the text file, and the missing-file case would depend on its place in the
        // table.
        fs::remove(path);
        c.make(*this);
        try {
            StationRecord record(path, c.mode);
            // Reached when the constructor did not throw. It records a failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "opened";
        } catch (const StationRecordError& e) {
            // The path must be in the message so that an operator with several records can tell
            // which file was refused.
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    // The report never leaves a file behind where there was none.
    fs::remove(path);
    EXPECT_THROW(StationRecord(path, StationRecord::Mode::Existing), StationRecordError);
    EXPECT_FALSE(fs::exists(path));
}

// Checks that a failed Add is undone completely and leaves the connection usable. RAISE(ABORT)
// takes back the one statement but does not end a transaction around it, so a record that opens
// one has to close it on the error path too.
TEST_F(StationRecordTest, FailedUnitLeavesNothingAndTheNextIsRecorded) {
    StationRecord record(path, StationRecord::Mode::Create);
    record.Add(Unit("SIM00001", UnitResult::Done));
    // A disk that refuses the write, stood in for by a trigger that aborts this one insert.
    Execute("CREATE TRIGGER refuse BEFORE INSERT ON units WHEN NEW.serial = 'BAD' "
            "BEGIN SELECT RAISE(ABORT, 'disk refused'); END");
    try {
        record.Add(Unit("BAD", UnitResult::Done));
        ADD_FAILURE() << "recorded";
    } catch (const StationRecordError& e) {
        // SQLite's own message has to survive into the exception, since it carries the actual
        // cause of the failed write.
        EXPECT_NE(std::string(e.what()).find("disk refused"), std::string::npos) << e.what();
    }
    // No transaction was left open: the next unit is written and a second reader sees it.
    record.Add(Unit("SIM00002", UnitResult::Done));
    // A second connection sees committed rows only. Reading through the first one would show
    // SIM00002 even if it sat in a transaction that was never committed.
    StationRecord reader(path, StationRecord::Mode::Existing);
    const auto units = reader.Units();
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].serial, "SIM00001");
    EXPECT_EQ(units[1].serial, "SIM00002");
}

// Follows one unit through its states: started, read as interrupted by others, finished, and, for
// a second unit, marked abandoned and then finished late.
TEST_F(StationRecordTest, StartedUnitReadsAsInterruptedUntilFinished) {
    StationRecord record(path, StationRecord::Mode::Create);
    // Its result is already Done, yet Start must not store that as the outcome: until Finish runs
    // the row may neither read as done nor count as verified.
    UnitRecord unit = Unit("SIM00001", UnitResult::Done);
    unit.warning = "Sem trilhas ativadas o leitor não funcionará corretamente";
    // The id is what ties Finish to its row. SIM00002 is added in between on purpose, so a Finish
    // that simply took the latest row would overwrite the wrong unit.
    const std::int64_t id = record.Start(unit);
    record.Add(Unit("SIM00002", UnitResult::Failed));
    // Killed here: another opening shows the unit, as interrupted, and not as verified.
    {
        StationRecord report(path, StationRecord::Mode::Existing);
        const auto units = report.Units();
        ASSERT_EQ(units.size(), 2u);
        EXPECT_EQ(units[0].serial, "SIM00001");
        EXPECT_EQ(units[0].result, UnitResult::Interrupted);
        EXPECT_NE(units[0].reason.find("no outcome recorded"), std::string::npos);
        EXPECT_FALSE(report.Verified("SIM00001", "AB01"));
    }
    record.Finish(id, unit);
    // The finished unit is still at the front: Finish updates the row in place, and the unit keeps
    // the position it got when it started.
    EXPECT_EQ(record.Units().front(), unit);
    EXPECT_TRUE(record.Verified("SIM00001", "AB01"));

    // The next station marks what a dead one left started; a late finish still wins.
    const std::int64_t left = record.Start(Unit("SIM00003", UnitResult::Done));
    StationRecord next(path, StationRecord::Mode::Create);
    // Returns how many rows it marked. SIM00001 is finished and SIM00002 was added whole, which
    // leaves SIM00003, so the count is 1; the second call finds nothing still started and gives 0.
    EXPECT_EQ(next.MarkAbandoned(), 1);
    EXPECT_EQ(next.MarkAbandoned(), 0);
    EXPECT_EQ(next.Units().back().result, UnitResult::Interrupted);
    EXPECT_NE(next.Units().back().reason.find("the station ended"), std::string::npos);
    // The unit was marked through the other connection, but its station was alive after all. What
    // it knows about the outcome is better than the mark, so Finish replaces it, and next sees the
    // change at its next read.
    record.Finish(left, Unit("SIM00003", UnitResult::Done));
    EXPECT_EQ(next.Units().back().result, UnitResult::Done);
}

// The fixture rows have ids 7 and 9, with a gap, so that an upgrade that renumbered the rows would
// be caught by the id check at the end.
TEST_F(StationRecordTest, FirstVersionIsBroughtUpInPlaceKeepingItsRows) {
    Execute(Version1Schema);
    {
        // The report reads it as it is and changes nothing.
        StationRecord report(path, StationRecord::Mode::Existing);
        const auto units = report.Units();
        ASSERT_EQ(units.size(), 2u);
        EXPECT_EQ(units[1].reason, "VRK-652 não responde");
        EXPECT_EQ(units[1].serialSource, "");
    }
    {
        // Opening with Mode::Create is what upgrades an existing older file; Add then writes into
        // the new columns that the first version did not have.
        StationRecord record(path, StationRecord::Mode::Create);
        record.Add(Unit("NEW1", UnitResult::Done));
    }
    StationRecord record(path, StationRecord::Mode::Existing);
    const auto units = record.Units();
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0].serial, "OLD1");
    EXPECT_EQ(units[0].durationMs, 1200);
    EXPECT_EQ(units[0].warning, "");
    EXPECT_EQ(units[1].result, UnitResult::Failed);
    EXPECT_EQ(units[2], Unit("NEW1", UnitResult::Done));
    // The lookup must also work on rows written before the upgrade, or units already done would
    // look as if they still had to be configured.
    EXPECT_TRUE(record.Verified("OLD1", "AB01"));
    // Old ids are kept: a new unit follows the highest.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT max(id), (SELECT user_version FROM pragma_user_version)"
                                 " FROM units",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // The old rows end at id 9, and an INTEGER PRIMARY KEY without a given value takes the highest
    // plus one, so the new unit has 10. Renumbered rows would have given 3.
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 10);
    EXPECT_EQ(sqlite3_column_int(stmt, 1), StationRecord::SchemaVersion);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// Turns a current record back into one of version 3, upgrades it, and checks that Forget removes
// exactly the unit whose id it is given.
TEST_F(StationRecordTest, ThirdVersionGetsUnitIdsAndUnitsSentOnLeaveIt) {
    UnitRecord old = Unit("OLD1", UnitResult::Done);
    {
        StationRecord record(path, StationRecord::Mode::Create);
        record.Add(old);
    }
    // The sum has to begin with DropLotAndOperator, which is a std::string; WithoutInstances and
    // the literals are plain pointers and cannot be added to each other. The record was closed
    // above, and the version is set last, after the columns are gone.
    Execute(DropLotAndOperator + WithoutInstances +
            "ALTER TABLE units DROP COLUMN station; ALTER TABLE units DROP COLUMN slot; ALTER "
            "TABLE units DROP COLUMN location; "
            "ALTER TABLE units DROP COLUMN unit_id; PRAGMA user_version = 3;");
    StationRecord record(path, StationRecord::Mode::Create);
    EXPECT_EQ(IntOf("PRAGMA user_version"), StationRecord::SchemaVersion);
    // The dropped columns took their values with them, and the upgrade adds the columns without
    // any. The expected unit therefore loses its id, location and slot but keeps the rest.
    old.unitId.clear();
    old.location.clear();
    old.slot.clear();
    record.Add(Unit("NEW1", UnitResult::Failed));
    ASSERT_EQ(record.Units(), (std::vector<UnitRecord>{old, Unit("NEW1", UnitResult::Failed)}));
    // Only a unit with this id leaves; rows of older stations have none and stay.
    EXPECT_FALSE(record.Forget(""));
    // The return value says whether a row was removed: the first call finds the unit, and the
    // second finds it gone.
    EXPECT_TRUE(record.Forget("unit-NEW1"));
    EXPECT_FALSE(record.Forget("unit-NEW1"));
    EXPECT_EQ(record.Units(), std::vector<UnitRecord>{old});
}

// Unlike a record of version 3, this one already has unit ids, so the old unit is expected to keep
// its own and to lose just its location and slot.
TEST_F(StationRecordTest, FourthVersionGetsLocationsAndSlotsInPlace) {
    UnitRecord old = Unit("OLD1", UnitResult::Done);
    {
        StationRecord record(path, StationRecord::Mode::Create);
        record.Add(old);
    }
    Execute(DropLotAndOperator + WithoutInstances +
            "ALTER TABLE units DROP COLUMN station; ALTER TABLE units DROP COLUMN slot; ALTER "
            "TABLE units DROP COLUMN location; "
            "PRAGMA user_version = 4;");
    old.location.clear();
    old.slot.clear();
    {
        // The report reads it as it is and changes nothing.
        StationRecord report(path, StationRecord::Mode::Existing);
        EXPECT_EQ(report.Units(), std::vector<UnitRecord>{old});
    }
    // Proves that the report above did not upgrade the file in passing; the next line but one
    // shows that Mode::Create does.
    EXPECT_EQ(IntOf("PRAGMA user_version"), 4);
    StationRecord record(path, StationRecord::Mode::Create);
    EXPECT_EQ(IntOf("PRAGMA user_version"), StationRecord::SchemaVersion);
    // A unit started and finished at a socket keeps it, as does one added whole.
    UnitRecord started = Unit("NEW1", UnitResult::Done);
    // Differs from the "1-2.3" that Unit gives the started row, so the comparison below shows that
    // Finish writes the location again and does not leave the first one standing.
    started.location = "3-1.4.2";
    started.slot = "";
    record.Finish(record.Start(Unit("NEW1", UnitResult::Failed)), started);
    record.Add(Unit("NEW2", UnitResult::Failed));
    EXPECT_EQ(record.Units(),
              (std::vector<UnitRecord>{old, started, Unit("NEW2", UnitResult::Failed)}));
}

TEST_F(StationRecordTest, SecondVersionGetsItsReasonCodesInPlaceOldRowsKeepingTheirText) {
    Execute(Version2Schema);
    // What a row must show after reading; the fields not listed here are checked separately below.
    struct Row {
        const char* serial;
        UnitResult result;
        const char* reason;
        const char* code;
    };
    // Compares units with the expected rows by position. The size is asserted first, since the
    // loop indexes units by the number of rows; that assertion returns from the lambda alone, and
    // the test itself goes on.
    auto expectRows = [](const std::vector<UnitRecord>& units, std::initializer_list<Row> rows) {
        ASSERT_EQ(units.size(), rows.size());
        std::size_t i = 0;
        for (const Row& row : rows) {
            SCOPED_TRACE(row.serial);
            EXPECT_EQ(units[i].serial, row.serial);
            EXPECT_EQ(units[i].result, row.result);
            // Compares just the beginning of the reason, because texts the record makes itself may
            // go on after it. For "the station ended" the first 17 bytes are compared.
            EXPECT_EQ(units[i].reason.substr(0, std::string(row.reason).size()), row.reason);
            EXPECT_EQ(units[i].reasonCode, row.code);
            ++i;
        }
    };
    {
        // The report reads it as it is and changes nothing.
        StationRecord report(path, StationRecord::Mode::Existing);
        // V2C is stored as started and has no reason code column. The reader supplies both the
        // text and the code "no-outcome", while V2B, whose outcome was recorded before codes
        // existed, gets none invented for it.
        expectRows(report.Units(),
                   {{"V2A", UnitResult::Done, "", ""},
                    {"V2B", UnitResult::Failed, "VRN-418 não responde", ""},
                    {"V2C", UnitResult::Interrupted, "no outcome recorded", "no-outcome"}});
    }
    EXPECT_EQ(IntOf("PRAGMA user_version"), 2);
    {
        StationRecord station(path, StationRecord::Mode::Create);
        // V2C is the one row still started. Marking it writes "abandoned" into the column the
        // upgrade has just added, so the reading below differs from the report's "no-outcome".
        EXPECT_EQ(station.MarkAbandoned(), 1);
        // The old rows end at id 6, so this unit gets 7, which the last check of the test expects.
        station.Add(Unit("NEW1", UnitResult::Failed));
    }
    EXPECT_EQ(IntOf("PRAGMA user_version"), StationRecord::SchemaVersion);
    StationRecord record(path, StationRecord::Mode::Existing);
    const std::vector<UnitRecord> units = record.Units();
    expectRows(units, {{"V2A", UnitResult::Done, "", ""},
                       {"V2B", UnitResult::Failed, "VRN-418 não responde", ""},
                       {"V2C", UnitResult::Interrupted, "the station ended", "abandoned"},
                       {"NEW1", UnitResult::Failed, "the reader does not answer", "no-answer"}});
    EXPECT_EQ(units[0].warning, "Sem trilhas ativadas o leitor não funcionará corretamente");
    EXPECT_EQ(units[1].serialSource, "socket");
    EXPECT_EQ(units[3], Unit("NEW1", UnitResult::Failed));
    EXPECT_TRUE(record.Verified("V2A", "AB01"));
    // Old ids are kept: the new unit follows the highest.
    EXPECT_EQ(IntOf("SELECT max(id) FROM units"), 7);
}

// One row with an unknown result must not keep the others from being read: it comes back as
// Unknown, with the stored word quoted in its reason.
TEST_F(StationRecordTest, RowOfAnotherProgramIsShownNotFatal) {
    // A units table without the check, as a hand-made or another program's record may have.
    std::string schema = Version1Schema;
    // Has to match the text in Version1Schema exactly. If it did not, find would give npos and
    // erase would throw std::out_of_range, which at least makes a changed schema noticeable.
    const std::string check = "CHECK (result IN ('done', 'failed', 'interrupted', 'skipped'))";
    schema.erase(schema.find(check), check.size());
    Execute(schema + "UPDATE units SET result = 'lost' WHERE id = 9;");
    StationRecord record(path, StationRecord::Mode::Existing);
    const auto units = record.Units();
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[1].result, UnitResult::Unknown);
    // The explanation goes in front and the stored reason follows after a semicolon, so nothing
    // the other program recorded is lost.
    EXPECT_EQ(units[1].reason,
              "result \"lost\" is not one this kardiv-cli writes; VRK-652 não responde");
}

// SQLite folds the write-ahead log into the main file by itself when the last connection closes.
// Here another connection stays open, so the record has to do that on its own as it ends, or a
// copy of the main file alone would lack units.
TEST_F(StationRecordTest, StationLeavesEveryUnitInTheFileThoughAnotherProgramHoldsIt) {
    sqlite3* other = nullptr;
    {
        StationRecord record(path, StationRecord::Mode::Create);
        record.Add(Unit("W1", UnitResult::Done));
        // Another program reading the record, between its reads, as the station ends.
        ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        // Needed besides the open, because SQLite reads the file at the first statement. The query
        // runs to its end, so this connection holds no read lock but still counts as a user of the
        // log.
        ASSERT_EQ(sqlite3_exec(other, "SELECT count(*) FROM units", nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    // An empty log shows that its content was moved into the main file and that nothing is left
    // there that a copy would miss.
    EXPECT_EQ(fs::file_size(path + "-wal"), 0U);
    const std::string alone = (folder / "alone.sqlite").string();
    fs::copy_file(path, alone);
    // Closed after the copy is made. Closed earlier, it would be the last connection, and SQLite
    // would empty the log itself, so the test would pass whatever the station did.
    sqlite3_close(other);
    StationRecord copy(alone, StationRecord::Mode::Existing);
    EXPECT_EQ(copy.Units(), std::vector<UnitRecord>{Unit("W1", UnitResult::Done)});
}

// Unit leaves the station unset, so the old unit is expected back unchanged although its column
// was dropped and added again.
TEST_F(StationRecordTest, FifthVersionGetsItsStationColumnInPlace) {
    UnitRecord old = Unit("OLD1", UnitResult::Done);
    {
        StationRecord record(path, StationRecord::Mode::Create);
        record.Add(old);
    }
    Execute(DropLotAndOperator + WithoutInstances +
            "ALTER TABLE units DROP COLUMN station; PRAGMA user_version = 5;");
    {
        // The report reads it as it is and changes nothing.
        StationRecord report(path, StationRecord::Mode::Existing);
        EXPECT_EQ(report.Units(), std::vector<UnitRecord>{old});
    }
    EXPECT_EQ(IntOf("PRAGMA user_version"), 5);
    StationRecord record(path, StationRecord::Mode::Create);
    EXPECT_EQ(IntOf("PRAGMA user_version"), StationRecord::SchemaVersion);
    UnitRecord named = Unit("NEW1", UnitResult::Done);
    named.station = "bancada-2";
    record.Add(named);
    EXPECT_EQ(record.Units(), (std::vector<UnitRecord>{old, named}));
}

// Checks that both columns are added and that they are written by each way in, Add for one unit
// and Start with Finish for the other.
TEST_F(StationRecordTest, SixthVersionGetsLotAndOperatorInPlace) {
    const UnitRecord old = Unit("OLD1", UnitResult::Done);
    {
        StationRecord record(path, StationRecord::Mode::Create);
        record.Add(old);
    }
    Execute(DropLotAndOperator + WithoutInstances + "PRAGMA user_version = 6;");
    {
        // The report reads it as it is and changes nothing.
        StationRecord report(path, StationRecord::Mode::Existing);
        EXPECT_EQ(report.Units(), std::vector<UnitRecord>{old});
    }
    EXPECT_EQ(IntOf("PRAGMA user_version"), 6);
    UnitRecord added = Unit("NEW1", UnitResult::Failed);
    // Quotes, a slash and letters outside ASCII must come back byte for byte.
    added.lot = "L-2026/12 \"ação\"";
    added.operatorName = "Ana Conceição";
    UnitRecord finished = Unit("NEW2", UnitResult::Done);
    finished.lot = "L2";
    finished.operatorName = "x'); DROP TABLE units; --";
    {
        StationRecord record(path, StationRecord::Mode::Create);
        EXPECT_EQ(IntOf("PRAGMA user_version"), StationRecord::SchemaVersion);
        record.Add(added);
        // The outcome carries the batch whatever the started row held.
        UnitRecord started = finished;
        started.lot = "";
        record.Finish(record.Start(started), finished);
    }
    StationRecord reopened(path, StationRecord::Mode::Existing);
    EXPECT_EQ(reopened.Units(), (std::vector<UnitRecord>{old, added, finished}));
    EXPECT_EQ(IntOf("SELECT count(*) FROM units WHERE lot = '' AND operator = ''"), 1);
}

// Two stations on one computer share the file and its host name: each leaves the other's unit
// in progress alone while the other's lease holds, and marks it once the lease is gone (lapsed,
// or left).
TEST_F(StationRecordTest, SharedFileMarksOnlyUnitsOfStationsWhoseLeaseIsGone) {
    // The instance name under which the first station holds its lease. It is used again in the SQL
    // that ages the lease and in the final count, so all three have to agree.
    constexpr const char* First = "bench-3:100:20261214T143005Z:0a1b2c3d";
    StationRecord first(path, StationRecord::Mode::Create);
    first.Join(First, "bench-3");
    StationRecord second(path, StationRecord::Mode::Create);
    second.Join("bench-3:200:20261214T143006Z:4e5f6a7b", "bench-3");
    // Ages the lease without waiting. The column counts in days, so the seconds are divided by
    // 86400, and division binds before the subtraction: one second more than the lease time is
    // taken off. With a lease of 59 seconds, for example, 60 / 86400.0 would be subtracted.
    const std::string lapse = "UPDATE station_instances SET renewed = renewed - " +
                              std::to_string(LeaseTime.count() + 1) +
                              " / 86400.0 WHERE instance = '" + First + "'";
    // The steps build on each other and cannot be reordered: the renewal step begins with the
    // lease that the step before it let lapse, and leaving comes last because the first station
    // does not join again.
    struct Step {
        const char* name;
        std::function<void()> lease;
        int marked;
    } steps[] = {
        {"lease holds", [] {}, 0},
        {"lease lapsed", [&] { Execute(lapse); }, 1},
        {"renewed after a lapse", [&] { first.Renew(); }, 0},
        {"left", [&] { first.Leave(); }, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Started before the lease changes, so what is tested is the state of the lease when the
        // other station marks, not when the unit began.
        const std::int64_t id = first.Start(Unit(step.name, UnitResult::Done));
        step.lease();
        EXPECT_EQ(second.MarkAbandoned(), step.marked);
        // The unmarked unit is still only started, and the reader gives it "no-outcome";
        // "abandoned" appears when the second station has really written the mark.
        EXPECT_EQ(second.Units().back().reasonCode, step.marked ? "abandoned" : "no-outcome");
        // Ends the unit so that the next step begins with no started row. Without this the unit of
        // the first step would still be open in the second, and two would be marked instead of
        // one.
        first.Finish(id, Unit(step.name, UnitResult::Done));
    }
    // Four steps started one unit each, and the rows keep the instance that started them through
    // marking, finishing and the station's leaving.
    EXPECT_EQ(IntOf("SELECT count(*) FROM units WHERE instance = '" + std::string(First) + "'"), 4);
}

// A spool shared by two stations on one computer: a unit one of them is writing is not the
// other's to send on, until its lease is gone.
TEST_F(StationRecordTest, SharedSpoolSendsOnNoUnitAStationAtWorkHolds) {
    // The first station holds one unit in progress and one that has ended. The second may send the
    // ended one although it did not write it.
    StationRecord first(path, StationRecord::Mode::Create);
    first.Join("bench-3:100:20261214T143005Z:0a1b2c3d", "bench-3");
    first.Start(Unit("AT-WORK", UnitResult::Done));
    first.Add(Unit("ENDED", UnitResult::Done));
    StationRecord second(path, StationRecord::Mode::Create);
    second.Join("bench-3:200:20261214T143006Z:4e5f6a7b", "bench-3");
    // Gives each unit as "serial:result" and asks the record again at each call, so the same check
    // can run before and after the first station leaves.
    const auto serials = [&] {
        std::vector<std::string> sent;
        for (const UnitRecord& unit : second.UnitsToSend()) {
            sent.push_back(unit.serial + ":" + std::string(UnitResultName(unit.result)));
        }
        return sent;
    };
    EXPECT_EQ(serials(), std::vector<std::string>{"ENDED:done"});
    first.Leave();
    // Nobody called MarkAbandoned: once the lease is gone, the started unit is offered as
    // interrupted straight away, and it comes first because it was recorded first.
    EXPECT_EQ(serials(), (std::vector<std::string>{"AT-WORK:interrupted", "ENDED:done"}));
}

// Besides a finished unit, the old file holds one that was started and never ended, the case where
// an upgraded row has no instance to look up.
TEST_F(StationRecordTest, SixthVersionGetsStationInstancesInPlace) {
    UnitRecord old = Unit("OLD1", UnitResult::Done);
    {
        StationRecord record(path, StationRecord::Mode::Create);
        record.Add(old);
        record.Start(Unit("OLD2", UnitResult::Done));
    }
    Execute(DropLotAndOperator + WithoutInstances + "PRAGMA user_version = 6;");
    {
        // The report reads it as it is and changes nothing.
        StationRecord report(path, StationRecord::Mode::Existing);
        EXPECT_EQ(report.Units().size(), 2u);
    }
    EXPECT_EQ(IntOf("PRAGMA user_version"), 6);
    StationRecord record(path, StationRecord::Mode::Create);
    EXPECT_EQ(IntOf("PRAGMA user_version"), StationRecord::SchemaVersion);
    // Joined before marking, so the station's own lease is in the table and the unit left over
    // must still be told apart from its own.
    record.Join("bench-3:100:20261214T143005Z:0a1b2c3d", "bench-3");
    // A unit a station of the older version left started names no station at work.
    EXPECT_EQ(record.MarkAbandoned(), 1);
    record.Add(Unit("NEW1", UnitResult::Done));
    const auto units = record.Units();
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0], old);
    EXPECT_EQ(units[1].reasonCode, "abandoned");
    // NEW1 alone carries the instance. Marking OLD2 as abandoned does not make it a unit of the
    // station that marked it.
    EXPECT_EQ(IntOf("SELECT count(*) FROM units WHERE instance = "
                    "'bench-3:100:20261214T143005Z:0a1b2c3d'"),
              1);
}

// A duration that is null, a text, too large or negative makes the row Unknown with a duration of
// 0, and the reason quotes the value and the result that was recorded.
TEST_F(StationRecordTest, RowWithADurationNoStationWritesIsShownAsBad) {
    // Another program's table may take any value in the column, NULL included.
    std::string schema = Version1Schema;
    // Looked up as exact text in the schema; dropping NOT NULL is what lets the null below be
    // stored.
    const std::string notNull = "duration_ms INTEGER NOT NULL";
    schema.replace(schema.find(notNull), notNull.size(), "duration_ms INTEGER");
    // Rows 7 and 9 are copied to 8 and 10, and 11 is made from 7. Row 7 stays good; 8 gets 'slow',
    // which SQLite keeps as text in an INTEGER column; 9 has NULL; 10 gets a number too large for
    // 64 bits, which SQLite stores as a floating-point value; 11 has -5.
    Execute(schema + "UPDATE units SET duration_ms = NULL WHERE id = 9;"
                     "INSERT INTO units SELECT id + 1, time, host, model, firmware, serial, port, "
                     "script, block_hex, block_crc, result, reason, duration_ms FROM units;"
                     "UPDATE units SET duration_ms = 'slow' WHERE id = 8;"
                     "UPDATE units SET duration_ms = 99999999999999999999 WHERE id = 10;"
                     "INSERT INTO units SELECT 11, time, host, model, firmware, serial, port, "
                     "script, block_hex, block_crc, result, reason, -5 FROM units WHERE id = 7;");
    StationRecord record(path, StationRecord::Mode::Existing);
    const auto units = record.Units();
    ASSERT_EQ(units.size(), 5u);
    EXPECT_EQ(units[0].result, UnitResult::Done);
    EXPECT_EQ(units[0].durationMs, 1200);
    // In the order of ids 8 to 11. Rows 8 and 11 come from the done unit, which has no reason of
    // its own; 9 and 10 come from the failed one, whose reason follows the semicolon.
    const char* reasons[] = {
        "duration \"slow\" is not one this kardiv-cli writes (recorded as done)",
        "duration NULL is not one this kardiv-cli writes (recorded as failed); VRK-652 não "
        "responde",
        "duration \"1.0e+20\" is not one this kardiv-cli writes (recorded as failed); VRK-652 não "
        "responde",
        "duration \"-5\" is not one this kardiv-cli writes (recorded as done)",
    };
    // Starts at 1 because the unit at 0 is the good row, hence the shift by one into reasons.
    for (std::size_t i = 1; i < units.size(); ++i) {
        EXPECT_EQ(units[i].result, UnitResult::Unknown) << i;
        EXPECT_EQ(units[i].durationMs, 0) << i;
        EXPECT_EQ(units[i].reason, reasons[i - 1]) << i;
    }
}

// The files in the table carry version 2, an accepted one, so it is the check for a real table
// named units that has to refuse them and not the version check.
TEST_F(StationRecordTest, HostileFilesAndNamesAreRefusedOrTakenPlainly) {
    struct Case {
        const char* name;
        const char* sql;
        const char* reason;
    } cases[] = {
        // A view that never ends would fill the temporary space while the report reads it.
        {"recursive view",
         "CREATE VIEW units AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
         "SELECT i FROM n; PRAGMA user_version = 2;",
         "no table of units"},
        {"no units at all", "CREATE TABLE other (x); PRAGMA user_version = 2;",
         "no table of units"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path);
        Execute(c.sql);
        // Both modes open the same file in turn. Mode::Create must not take the missing table as a
        // new record to fill, and a refused opening must leave the file as it was for the next.
        for (auto mode : {StationRecord::Mode::Existing, StationRecord::Mode::Create}) {
            try {
                StationRecord record(path, mode);
                ADD_FAILURE() << "opened";
            } catch (const StationRecordError& e) {
                EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            }
        }
    }
#ifndef _WIN32
    // A name SQLite would take as a URI for a database in memory is a file in the folder (on
    // Windows no file name holds ':' or '?').
    const fs::path before = fs::current_path();
    // The name has to be relative to begin with "file:", so the folder is made the working
    // directory to have the file land there.
    fs::current_path(folder);
    {
        StationRecord record("file:rec?mode=memory", StationRecord::Mode::Create);
        record.Add(Unit("SIM00001", UnitResult::Done));
    }
    EXPECT_TRUE(fs::exists(folder / "file:rec?mode=memory"));
    // Opened a second time under the same name: a database in memory would have vanished with the
    // first record, while a file still has its unit.
    EXPECT_EQ(StationRecord("file:rec?mode=memory", StationRecord::Mode::Existing).Units().size(),
              1u);
    fs::current_path(before);
#endif
    EXPECT_THROW(StationRecord("", StationRecord::Mode::Create), StationRecordError);
}

// Damage must be told apart from a file that was never a database, since the advice to the user
// differs: a damaged record may still be worth saving.
TEST_F(StationRecordTest, DamagedFileIsCalledWhatItIs) {
    {
        StationRecord record(path, StationRecord::Mode::Create);
        // Enough rows to spread over many pages: the blocks alone are 200 times 120, or 24000
        // bytes. Cutting the file in half then leaves the header intact but removes pages that it
        // counts on.
        for (int i = 0; i < 200; ++i) {
            record.Add(Unit("SIM" + std::to_string(i), UnitResult::Done, std::string(120, 'A')));
        }
    }
    fs::resize_file(path, fs::file_size(path) / 2);
    try {
        StationRecord record(path, StationRecord::Mode::Existing);
        // Inside the try together with the constructor, since the missing pages may be noticed at
        // the opening or not until the rows are read.
        record.Units();
        ADD_FAILURE() << "read a truncated record";
    } catch (const StationRecordError& e) {
        EXPECT_NE(std::string(e.what()).find("malformed"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find("not a database"), std::string::npos) << e.what();
    }
}

// On POSIX systems a deleted file lives on while it is open, so the connection keeps working on a
// file that no path leads to. StillAtPath is what notices this, and SaveCopy is the way to get the
// units out.
TEST_F(StationRecordTest, DeletedRecordIsNoticedAndItsUnitsCanBeSaved) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows deletes no file that is open";
#endif
    StationRecord record(path, StationRecord::Mode::Create);
    record.Add(Unit("SIM00001", UnitResult::Done));
    EXPECT_TRUE(record.StillAtPath());
    // The log and its shared-memory file are deleted with the main file; fs::remove simply returns
    // false for one that does not exist.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::remove(path + suffix);
    }
    EXPECT_FALSE(record.StillAtPath());
    // Succeeds although the file has no name any more, so a successful Add alone does not tell
    // that the units will outlast the process.
    record.Add(Unit("SIM00002", UnitResult::Done));
    const std::string copy = (folder / "saved.sqlite").string();
    // The copy must hold the unit added after the deletion as well as the earlier one, so it has
    // to be taken through the open connection and not from the path.
    record.SaveCopy(copy);
    StationRecord saved(copy, StationRecord::Mode::Existing);
    ASSERT_EQ(saved.Units().size(), 2u);
    EXPECT_EQ(saved.Units()[1].serial, "SIM00002");
}

} // namespace
} // namespace kardiv
