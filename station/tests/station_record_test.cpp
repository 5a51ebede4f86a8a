#include "station_record.h"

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

class StationRecordTest : public ::testing::Test {
public:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() /
                 (std::string("kardiv-record-") + info->name() + "-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        path = (folder / "station.sqlite").string();
    }
    void TearDown() override { fs::remove_all(folder); }

    // Statements run on the file behind the record's back, as another program would.
    void Execute(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        const std::string message = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }

    fs::path folder;
    std::string path;
};

UnitRecord Unit(std::string serial, UnitResult result, std::string blockHex = "AB01") {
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
            result == UnitResult::Done ? "" : "VRK-652 não responde",
            1432};
}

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
        StationRecord record(path, StationRecord::Mode::Create);
        for (const UnitRecord& unit : written) {
            record.Add(unit);
        }
        EXPECT_EQ(record.Units(), written);
    }
    StationRecord reopened(path, StationRecord::Mode::Existing);
    EXPECT_EQ(reopened.Units(), written);
}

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
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), StationRecord::SchemaVersion);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(StationRecordTest, RefusesFilesThatAreNoRecordOfThisVersion) {
    struct Case {
        const char* name;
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
             t.Execute("PRAGMA user_version = 2");
         },
         StationRecord::Mode::Create, "newer version of kardiv-cli (record version 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path);
        c.make(*this);
        try {
            StationRecord record(path, c.mode);
            ADD_FAILURE() << "opened";
        } catch (const StationRecordError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    // The report never leaves a file behind where there was none.
    fs::remove(path);
    EXPECT_THROW(StationRecord(path, StationRecord::Mode::Existing), StationRecordError);
    EXPECT_FALSE(fs::exists(path));
}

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
        EXPECT_NE(std::string(e.what()).find("disk refused"), std::string::npos) << e.what();
    }
    // No transaction was left open: the next unit is written and a second reader sees it.
    record.Add(Unit("SIM00002", UnitResult::Done));
    StationRecord reader(path, StationRecord::Mode::Existing);
    const auto units = reader.Units();
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].serial, "SIM00001");
    EXPECT_EQ(units[1].serial, "SIM00002");
}

} // namespace
} // namespace kardiv
