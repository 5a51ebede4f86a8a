/*
 * Compares what a station's SQLite record answers by query with the same units taken one at a time
 * in memory. Units are built by a helper, added through the record or put into its file by raw
 * SQL, and read back by a record opened afresh. Both sides of a count are turned into one text, so
 * a single comparison covers results, times, groups and steps. The filter that picks units, the
 * last unit of each serial and the reading of the record's times are checked here too.
 */
#include "record_file_test.h"
#include "record_time.h"
#include "station_record.h"
#include "unit_counts.h"

#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace kardiv {
namespace {

// Adds nothing to its base, but its name becomes part of the temporary folder's, which keeps these
// files apart from those of other suites.
class RecordCountsTest : public RecordFileTest {};

// The host is the same "pc-7" in every unit, which matters to the station filter: a unit with an
// empty station is found by its host.
UnitRecord Unit(std::string time, std::string station, std::string script, UnitResult result,
                std::string code = "", std::string slot = "") {
    UnitRecord u;
    u.time = std::move(time);
    u.host = "pc-7";
    u.model = "VRK-652";
    u.script = std::move(script);
    u.result = result;
    u.reasonCode = std::move(code);
    u.durationMs = 1400;
    u.slot = std::move(slot);
    u.station = std::move(station);
    return u;
}

// Everything the counts say, as one text to compare.
std::string Described(const UnitCounts& counts) {
    const UnitTimes t = counts.Times();
    std::string text;
    for (const std::int64_t n : t.results) {
        text += std::to_string(n) + " ";
    }
    text += "| " + t.first + " " + t.last + " " + std::to_string(t.endMs) +
            (t.slots ? " slots" : " no slots") + "\n";
    // The groupings are walked by number, 0 to 6; one with a higher value would be left out of the
    // comparison until this bound is raised.
    for (int by = 0; by < 7; ++by) {
        counts.VisitGroups(static_cast<UnitGrouping>(by),
                           [&](const std::string& name, const ResultCounts& c) {
                               text += std::to_string(by) + " " + name + ":";
                               for (const std::int64_t n : c) {
                                   text += " " + std::to_string(n);
                               }
                               text += "\n";
                           });
    }
    // There is no first time when no unit with a readable time was counted, as for a filter that
    // begins after the last unit; the text then ends without steps.
    if (t.firstMs) {
        std::map<std::int64_t, std::int64_t> steps;
        // The steps start one second before the first unit and are a minute long. Adding up in a
        // map lets one side report a step in several parts or in another order and still give the
        // same text.
        counts.VisitSteps(*t.firstMs - 1000, 60'000,
                          [&](std::int64_t step, std::int64_t done) { steps[step] += done; });
        for (const auto& [step, done] : steps) {
            text += "step " + std::to_string(step) + ": " + std::to_string(done) + "\n";
        }
    }
    return text;
}

// The times form a half-open range: with at = 1797258600000, a unit at that moment is taken since
// at and until at + 1, but not since at + 1 or until at. A unit whose time cannot be read passes a
// filter without times and fails one with a bound, even since 0.
TEST(UnitFilter, TakesTheUnitsOfItsStationScriptAndTimes) {
    const UnitRecord onServer =
        Unit("2026-12-14T14:30:00.000Z", "linha-2", "loja.tvk", UnitResult::Done);
    // Without a station of its own the unit answers to its host, so "pc-7" takes it, while the
    // unit that names "linha-2" is not taken by that same host.
    UnitRecord older = onServer;
    older.station.clear();
    UnitRecord unreadable = onServer;
    unreadable.time = "ontem";
    const std::int64_t at = *ParseRecordTime(onServer.time);
    const struct {
        UnitFilter filter;
        const UnitRecord& unit;
        bool taken;
    } cases[] = {
        {{}, unreadable, true},
        {{.station = "linha-2"}, onServer, true},
        {{.station = "pc-7"}, onServer, false},
        {{.station = "pc-7"}, older, true},
        {{.script = "loja.tvk"}, onServer, true},
        {{.script = "banco.tvk"}, onServer, false},
        {{.sinceMs = at}, onServer, true},
        {{.sinceMs = at + 1}, onServer, false},
        {{.untilMs = at}, onServer, false},
        {{.untilMs = at + 1}, onServer, true},
        {{.sinceMs = 0}, unreadable, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Matches(c.filter, c.unit), c.taken) << c.unit.time << " " << c.unit.station;
    }
}

// The record's GROUP BY queries and the units counted one at a time agree on every row a
// station writes and on rows of other programs (a result or a duration no station writes, names
// stored as numbers, a started unit), for every filter, in records of this and of an older
// version.
TEST_F(RecordCountsTest, RecordsQueriesCountAsTheUnitsOneByOne) {
    {
        // The inner scope closes the record before the raw SQL opens the file on a connection of
        // its own.
        StationRecord record(path, StationRecord::Mode::Create);
        // The times vary on purpose: with and without milliseconds or the Z, one unreadable, and
        // one before 1970, which is -30000 ms. Station and script are each empty once.
        const UnitRecord units[] = {
            Unit("2026-12-14T14:00:00.000Z", "linha-1", "loja.tvk", UnitResult::Done, "", "A1"),
            Unit("2026-12-14T14:03:10.500Z", "linha-2", "loja.tvk", UnitResult::Failed,
                 "no-answer"),
            Unit("2026-12-14T14:03:10Z", "", "banco.tvk", UnitResult::Skipped, "already-done"),
            Unit("2026-12-14T14:12:00", "linha-1", "", UnitResult::Interrupted, "", "A2"),
            Unit("ontem", "linha-2", "loja.tvk", UnitResult::Done),
            Unit("1969-12-31T23:59:30.000Z", "linha-1", "loja.tvk", UnitResult::Done),
            Unit("2026-12-14T14:40:00.000Z", "linha-2", "banco.tvk", UnitResult::Failed, "mismatch",
                 "A1"),
        };
        for (const UnitRecord& u : units) {
            record.Add(u);
        }
        // Two copies of the first unit share a lot, one done with an operator and one failed
        // without, so the lot filter has two units to take.
        UnitRecord batch = units[0];
        batch.lot = "L-12";
        batch.operatorName = "Zé";
        record.Add(batch);
        batch.operatorName.clear();
        batch.result = UnitResult::Failed;
        record.Add(batch);
    }
    Execute("PRAGMA ignore_check_constraints = ON; "
            "INSERT INTO units (time, host, model, firmware, serial, port, script, block_hex, "
            "block_crc, result, reason, duration_ms, reason_code, station) VALUES "
            "('2026-12-14T14:20:00Z', 'pc-7', 42, '', '', '', 'loja.tvk', '', '', 'started', '', "
            "5, '', 'linha-1'), "
            "('2026-12-14T14:21:00Z', 'pc-7', 'VRK-652', '', '', '', 7, '', '', 'lost', '', 5, "
            "'x', ''), "
            "('2026-12-14T14:22:00Z', 'pc-7', 'VRK-652', '', '', '', 'loja.tvk', '', '', 'done', "
            "'', 'abc', '', 'linha-2'), "
            "('2026-12-14T14:23:00Z', 'pc-7', 'VRK-652', '', '', '', 'loja.tvk', '', '', 'done', "
            "'', -4, '', 'linha-2'), "
            "('2026-12-14T14:24:00Z', 'pc-7', 'VRK-652', '', '', '', 'loja.tvk', '', '', 'failed', "
            "'', 1.5, '', 'linha-2')");
    // Both bounds fall exactly on a unit: the one at 14:03:10Z is taken by since, the one at
    // 14:22:00Z is left out by until.
    const std::int64_t from = *ParseRecordTime("2026-12-14T14:03:10.000Z");
    const std::int64_t to = *ParseRecordTime("2026-12-14T14:22:00.000Z");
    // The script "7" is looked for as text though it was inserted as a number. The filter an hour
    // past the upper bound starts at 15:22, after every unit, and so checks the empty count.
    const UnitFilter filters[] = {
        {},
        {.sinceMs = from},
        {.untilMs = to},
        {.sinceMs = from, .untilMs = to, .station = "linha-2"},
        {.station = "pc-7"},
        {.script = "loja.tvk"},
        {.script = "7"},
        {.sinceMs = to + 3'600'000},
        {.lot = "L-12"},
    };
    // The current version must come first: the second pass drops columns from the same file for
    // good. Each pass has its own record, closed before the next one alters the table.
    for (const bool older : {false, true}) {
        if (older) {
            Execute("ALTER TABLE units DROP COLUMN lot; ALTER TABLE units DROP COLUMN operator; "
                    "ALTER TABLE units DROP COLUMN station; PRAGMA user_version = 5");
        }
        StationRecord record(path, StationRecord::Mode::Existing);
        for (const UnitFilter& filter : filters) {
            // The expected side reads all units without a filter and picks them with Matches, so
            // it follows what this version of the file still holds and needs no list for each
            // version.
            CountedUnits expected;
            std::vector<UnitRecord> taken;
            for (const UnitRecord& u : record.Units()) {
                if (Matches(filter, u)) {
                    expected.Add(u);
                    taken.push_back(u);
                }
            }
            const std::string shown = (older ? "version 5, " : "") +
                                      filter.station.value_or("any station") + ", " +
                                      filter.script.value_or("any script");
            EXPECT_EQ(Described(*record.Counts(filter)), Described(expected)) << shown;
            // Vectors compare element by element, so the visit and the list must give the same
            // units in the same order, not just as many.
            std::vector<UnitRecord> visited;
            record.VisitUnits(filter, [&](const UnitRecord& u) { visited.push_back(u); });
            EXPECT_EQ(visited, taken) << shown;
            EXPECT_EQ(record.Units(filter), taken) << shown;
        }
    }
}

// The last unit of each serial of the reader's own: a later unit takes the place of an earlier
// one, in the SQLite record's query as in the units visited one by one.
TEST_F(RecordCountsTest, LastUnitOfEachSerialOfItsReader) {
    {
        StationRecord record(path, StationRecord::Mode::Create);
        // All nine units get the same time, so only the order of adding tells which is the last.
        // Serials whose source is "socket" or "none" are left out; an empty source, as SN3 has,
        // still counts as the reader's own.
        const struct {
            const char* serial;
            UnitResult result;
            const char* source;
        } units[] = {
            {"SN1", UnitResult::Failed, "device"}, {"SN2", UnitResult::Done, "device"},
            {"SN1", UnitResult::Done, "device"},   {"1-2.4", UnitResult::Failed, "socket"},
            {"SN2", UnitResult::Failed, "device"}, {"SN3", UnitResult::Failed, ""},
            {"SN4", UnitResult::Failed, "device"}, {"SN4", UnitResult::Skipped, "device"},
            {"", UnitResult::Failed, "none"},
        };
        for (const auto& u : units) {
            UnitRecord unit = Unit("2026-12-14T14:00:00.000Z", "linha-1", "loja.tvk", u.result);
            unit.serial = u.serial;
            unit.serialSource = u.source;
            record.Add(unit);
        }
    }
    StationRecord record(path, StationRecord::Mode::Existing);
    const auto lastOf = [&](bool query) {
        std::string text;
        const auto add = [&](const UnitRecord& u) {
            text += u.serial + " " + std::string(UnitResultName(u.result)) + "\n";
        };
        if (query) {
            record.VisitLastUnits({}, add);
        } else {
            // The qualified name calls the base class's visit directly, past the record's own
            // query, so both ways run on the same file.
            record.UnitStore::VisitLastUnits({}, add);
        }
        return text;
    };
    // The last unit wins whatever its result: SN2 was done and then failed, so it shows failed,
    // and SN4's skipped takes the place of its failure.
    EXPECT_EQ(lastOf(true), "SN1 done\nSN2 failed\nSN3 failed\nSN4 skipped\n");
    EXPECT_EQ(lastOf(false), lastOf(true));
}

// The fraction and the Z may be missing, and a time without the Z is still read as UTC: both forms
// of 14:30:05 give 1797258605000. An unreadable text gives no value rather than 0, since 0 is
// itself a time, the start of 1970.
TEST(RecordTime, ReadsTheRecordsTimesOnly) {
    const struct {
        const char* text;
        std::optional<std::int64_t> ms;
    } cases[] = {
        {"1970-01-01T00:00:00.000Z", 0},
        {"1970-01-01T00:00:01.250Z", 1250},
        {"2026-12-14T14:30:05.123Z", 1797258605123},
        {"2026-12-14T14:30:05Z", 1797258605000},
        {"2026-12-14T14:30:05", 1797258605000},
        {"2024-02-29T00:00:00Z", 1709164800000},
        {"2026-13-14T14:30:05Z", std::nullopt},
        {"2026-12-14 14:30:05Z", std::nullopt},
        {"2026-12-14T14:30:05+01:00", std::nullopt},
        {"2026-12-14T14:3", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseRecordTime(c.text), c.ms) << c.text;
    }
}

} // namespace
} // namespace kardiv
