/*
 * Checks how a batch of units is summed up and how the summary is written as text and as JSON.
 * Most tests start from the shared Batch or a part of it, pass it to SummariseUnits and compare
 * tallies, groups, span, rate and steps with values worked out by hand. The writers' output is
 * compared exactly, in whole or in long pieces, so a change of column width, key order or wording
 * shows up here. Batch is constant; tests that need other values copy rows and change the copies.
 */
#include "batch_summary.h"

#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace kardiv {
namespace {

// The code may be left out, as for a row of an older station. Duration, slot, lot and operator
// stay unset, so a span over such units ends at the last start.
UnitRecord Unit(std::string time, std::string host, std::string model, std::string script,
                UnitResult result, std::string code = "") {
    UnitRecord u;
    u.time = std::move(time);
    u.host = std::move(host);
    u.model = std::move(model);
    u.script = std::move(script);
    u.result = result;
    u.reasonCode = std::move(code);
    return u;
}

// Takes a finished unit and hands it back with the slot set, so that it can be wrapped around Unit
// in a list.
UnitRecord At(std::string slot, UnitRecord u) {
    u.slot = std::move(slot);
    return u;
}

// A row of a shared record: its station column names the station, whatever the host was.
UnitRecord OnServer(std::string station, UnitRecord u) {
    u.station = std::move(station);
    return u;
}

// Two stations over 50 minutes, some units at labelled slots: a row of an older station (no
// reason code) and a row another program wrote, with a time that does not read.
const std::vector<UnitRecord> Batch = {
    At("A1", Unit("2026-12-14T14:00:00.000Z", "linha-1", "VRK-652", "loja.tvk", UnitResult::Done)),
    OnServer("linha-2", Unit("2026-12-14T14:03:10.500Z", "pc-17", "VRN-418", "loja.tvk",
                             UnitResult::Failed, "no-answer")),
    At("A2", Unit("2026-12-14T14:12:00.000Z", "linha-1", "VRK-652", "loja.tvk", UnitResult::Failed,
                  "mismatch")),
    Unit("2026-12-14T14:31:00.000Z", "linha-2", "VRK-652", "banco.tvk", UnitResult::Interrupted),
    Unit("2026-12-14T14:40:00.000Z", "linha-1", "VRK-652", "loja.tvk", UnitResult::Skipped,
         "already-done"),
    At("A1", Unit("2026-12-14T14:50:00.000Z", "linha-1", "VRK-652", "loja.tvk", UnitResult::Failed,
                  "no-answer")),
    Unit("ontem", "linha-2", "VRK-652", "loja.tvk", UnitResult::Unknown),
};

// One line per group in the order they are visited, so comparing the text checks the order of
// first appearance as well as the counts.
std::string Tallies(const BatchSummary& s, UnitGrouping by) {
    std::string text;
    s.VisitGroups(by,
                  [&](const SummaryGroup& g) { text += g.name + ": " + g.tally.Text() + "\n"; });
    return text;
}

TEST(BatchSummary, CountsEachGroupAndReasonsOfUnitsNotDone) {
    const BatchSummary s = SummariseUnits(Batch);
    // The tally's text names unknown units only when there are some; the other four counts are
    // there even at 0, as the group lines below show.
    EXPECT_EQ(s.tally.Text(), "1 done, 3 failed, 1 interrupted, 1 skipped, 1 unknown");
    const struct {
        UnitGrouping groups;
        const char* tallies;
    } cases[] = {
        {UnitGrouping::Station, "linha-1: 1 done, 2 failed, 0 interrupted, 1 skipped\n"
                                "linha-2: 0 done, 1 failed, 1 interrupted, 0 skipped, 1 unknown\n"},
        {UnitGrouping::Model, "VRK-652: 1 done, 2 failed, 1 interrupted, 1 skipped, 1 unknown\n"
                              "VRN-418: 0 done, 1 failed, 0 interrupted, 0 skipped\n"},
        {UnitGrouping::Script, "loja.tvk: 1 done, 3 failed, 0 interrupted, 1 skipped, 1 unknown\n"
                               "banco.tvk: 0 done, 0 failed, 1 interrupted, 0 skipped\n"},
        {UnitGrouping::Reason, "no-answer: 0 done, 2 failed, 0 interrupted, 0 skipped\n"
                               "mismatch: 0 done, 1 failed, 0 interrupted, 0 skipped\n"
                               "(none): 0 done, 0 failed, 1 interrupted, 0 skipped, 1 unknown\n"
                               "already-done: 0 done, 0 failed, 0 interrupted, 1 skipped\n"},
        {UnitGrouping::Slot, "A1: 1 done, 1 failed, 0 interrupted, 0 skipped\n"
                             "(none): 0 done, 1 failed, 1 interrupted, 1 skipped, 1 unknown\n"
                             "A2: 0 done, 1 failed, 0 interrupted, 0 skipped\n"},
    };
    // The row with host pc-17 counts under linha-2, the name in its station column. By reason, the
    // done unit is in no group, while the interrupted and the unknown one, both without a code,
    // share "(none)". That group comes third because the interrupted unit is the first without a
    // code, after no-answer and mismatch.
    for (const auto& c : cases) {
        EXPECT_EQ(Tallies(s, c.groups), c.tallies);
    }
    // No slot at all: no count by slot.
    EXPECT_TRUE(s.slots);
    // These two rows are the interrupted and the skipped one, neither at a slot.
    EXPECT_FALSE(SummariseUnits(std::span(Batch).subspan(3, 2)).slots);
}

TEST(BatchSummary, CountsByLotAndOperatorOnlyWhenAUnitHasThem) {
    std::vector<UnitRecord> units(Batch.begin(), Batch.begin() + 4);
    units[0].lot = "L-12";
    units[0].operatorName = "Ana";
    units[1].lot = "L-12";
    units[2].lot = "L-13";
    units[2].operatorName = "Zé";
    units[3].lot = "Lote de cartões de débito da loja de São Paulo";
    // Copied without a lot or an operator, so that both groupings get a unit for "(none)". For
    // lots it is the first such unit, which puts "(none)" last; for operators the second unit
    // already lacks one, which puts it second.
    units.push_back(Batch[4]);
    const BatchSummary s = SummariseUnits(units);
    EXPECT_EQ(Tallies(s, UnitGrouping::Lot),
              "L-12: 1 done, 1 failed, 0 interrupted, 0 skipped\n"
              "L-13: 0 done, 1 failed, 0 interrupted, 0 skipped\n"
              "Lote de cartões de débito da loja de São Paulo: 0 done, 0 failed, "
              "1 interrupted, 0 skipped\n"
              "(none): 0 done, 0 failed, 0 interrupted, 1 skipped\n");
    EXPECT_EQ(Tallies(s, UnitGrouping::Operator),
              "Ana: 1 done, 0 failed, 0 interrupted, 0 skipped\n"
              "(none): 0 done, 1 failed, 1 interrupted, 1 skipped\n"
              "Zé: 0 done, 1 failed, 0 interrupted, 0 skipped\n");
    std::ostringstream text, json;
    // The long lot is cut to 33 characters and "...", 36 in all; the gaps and count columns take
    // 43 more, which makes the full 79. The cut name has two letters of two bytes each, so padding
    // by bytes would pull its counts two columns to the left.
    WriteSummaryText(s, text);
    // Names cut and padded by characters: none is cut in two, and "Zé" lines up.
    EXPECT_NE(text.str().find("\nlot                                   units  done  failed  "
                              "interrupted  skipped\n"
                              "L-12                                      2     1       1      "
                              "      0        0\n"
                              "L-13                                      1     0       1      "
                              "      0        0\n"
                              "Lote de cartões de débito da loja...      1     0       0      "
                              "      1        0\n"
                              "(none)                                    1     0       0      "
                              "      0        1\n"
                              "\noperator  units  done  failed  interrupted  skipped\n"
                              "Ana           1     1       0            0        0\n"
                              "(none)        3     0       1            1        1\n"
                              "Zé            1     0       1            0        0\n"),
              std::string::npos)
        << text.str();
    WriteSummaryJson(s, json);
    // Unlike the text, the JSON gives the unknown count even when it is 0.
    EXPECT_NE(json.str().find(",\"byLot\":[{\"name\":\"L-12\",\"units\":2,\"done\":1,"
                              "\"failed\":1,\"interrupted\":0,\"skipped\":0,\"unknown\":0},"),
              std::string::npos)
        << json.str();
    EXPECT_NE(json.str().find(",\"byOperator\":[{\"name\":\"Ana\",\"units\":1,\"done\":1,"),
              std::string::npos)
        << json.str();
    // A record of stations given neither counts by neither.
    const BatchSummary plain = SummariseUnits(Batch);
    EXPECT_FALSE(plain.lots);
    EXPECT_FALSE(plain.operators);
}

TEST(BatchSummary, PaceOverTheBatchsTimeInRoundSteps) {
    const BatchSummary s = SummariseUnits(Batch);
    EXPECT_EQ(s.first, "2026-12-14T14:00:00.000Z");
    EXPECT_EQ(s.last, "2026-12-14T14:50:00.000Z");
    // Only the done unit is output; the unreadable time is in no step.
    EXPECT_EQ(s.spanMs, 50 * 60'000);
    ASSERT_TRUE(s.unitsPerHour);
    // One unit done in 50 minutes makes 1.2 per hour.
    EXPECT_DOUBLE_EQ(*s.unitsPerHour, 1 * 60 / 50.0);
    // Steps of two minutes would be 26, too many; steps of five make 11.
    EXPECT_EQ(s.stepMs, 5 * 60'000);
    std::string steps;
    for (const PaceStep& p : s.pace) {
        steps += StepLabel(p.startMs, StepForm::Time) + "=" + std::to_string(p.units) + " ";
    }
    // The steps run on to 14:50 because the last unit started then, though it failed and its step
    // counts 0. Steps in between without a unit are listed too.
    EXPECT_EQ(steps, "14:00=1 14:05=0 14:10=0 14:15=0 14:20=0 14:25=0 14:30=0 14:35=0 14:40=0 "
                     "14:45=0 14:50=0 ");
}

TEST(BatchSummary, OneHubWaveIsCountedOverTheTimeItsUnitsTook) {
    // Eleven readers of a hub started within 10 ms, each taking 1.4 s: eight done, two failed,
    // one skipped.
    std::vector<UnitRecord> wave;
    for (int i = 0; i < 11; ++i) {
        const UnitResult result = i < 8    ? UnitResult::Done
                                  : i < 10 ? UnitResult::Failed
                                           : UnitResult::Skipped;
        // The last digit makes the starts 0 to 9 ms past the second. The eleventh would come out
        // as .000 again, so its time is set after the loop.
        wave.push_back(
            Unit("2026-12-14T14:00:00.00" + std::to_string(i % 10) + "Z", "h", "m", "s", result));
        wave.back().durationMs = 1400;
    }
    wave.back().time = "2026-12-14T14:00:00.010Z";
    const BatchSummary s = SummariseUnits(wave);
    // The last unit starts at 10 ms and takes 1400 ms. Were the durations left out, the span would
    // be 10 ms and the rate 2,880,000 per hour instead of about 20,425.5.
    EXPECT_EQ(s.spanMs, 1410);
    ASSERT_TRUE(s.unitsPerHour);
    EXPECT_DOUBLE_EQ(*s.unitsPerHour, 8 * 3'600'000.0 / 1410);
    ASSERT_EQ(s.pace.size(), 1u);
    // All eleven start in the same minute; the step counts the eight done ones.
    EXPECT_EQ(s.pace[0].units, 8);
    std::ostringstream out;
    WriteSummaryText(s, out);
    EXPECT_NE(out.str().find("\n20425.5 units done per hour over 1.41 s\n"), std::string::npos)
        << out.str();
}

TEST(BatchSummary, StepsStayFewOverLongBatchesAndOneTimeHasNoRate) {
    const struct {
        std::vector<std::string> times;
        std::int64_t stepMinutes;
        std::size_t steps;
        bool rate;
    } cases[] = {
        {{"2026-12-14T14:00:00Z"}, 1, 1, false},
        {{"2026-12-14T14:00:00Z", "2026-12-14T14:00:00.000Z"}, 1, 1, false},
        {{"2026-12-14T14:00:59Z", "2026-12-14T14:01:00Z"}, 1, 2, true},
        {{"2026-12-14T08:00:00Z", "2026-12-14T17:59:00Z"}, 30, 20, true},
        {{"2026-12-13T23:00:00Z", "2026-12-15T01:00:00Z"}, 120, 14, true},
        {{"2026-01-01T00:00:00Z", "2026-12-31T00:00:00Z"}, 16 * 1440, 24, true},
    };
    // Steps lie on round times, not on the first unit's. One second across a minute's edge makes
    // two steps. From 23:00 to 01:00 two days later, steps of two hours run from 22:00 to 00:00,
    // which is 14. The year spans 364 days, or 22.75 steps of 16 days; counted from 1970 its first
    // day, 20454, is in block 1278 and its last, 20818, in block 1301, which makes 24.
    for (const auto& c : cases) {
        std::vector<UnitRecord> units;
        for (const std::string& time : c.times) {
            units.push_back(Unit(time, "h", "m", "s", UnitResult::Done));
        }
        const BatchSummary s = SummariseUnits(units);
        EXPECT_EQ(s.stepMs, c.stepMinutes * 60'000) << c.times.back();
        EXPECT_EQ(s.pace.size(), c.steps) << c.times.back();
        // No rate when the starts are the same moment, however written, as the units have no
        // duration and the span is 0.
        EXPECT_EQ(s.unitsPerHour.has_value(), c.rate) << c.times.back();
    }
}

TEST(BatchSummary, StepLabelsInEachForm) {
    // The moment is 14:30:05.123; seconds are dropped from the label, not rounded.
    EXPECT_EQ(StepLabel(1797258605123, StepForm::Full), "2026-12-14T14:30Z");
    // The leap day of 2024, so the date part must follow the calendar.
    EXPECT_EQ(StepLabel(1709164800000, StepForm::DayAndTime), "02-29 00:00");
}

TEST(BatchSummary, TextFitsATerminalAndNamesControlBytes) {
    std::vector<UnitRecord> units(Batch.begin(), Batch.begin() + 3);
    // The escape byte stands at the 45th character, past the cut at 33, so the table below checks
    // the cut alone; control bytes shown by name are checked at the end of the test.
    units[2].script = "a-very-long-script-name-for-the-shop-rollout\x1B[31m.tvk";
    std::ostringstream out;
    WriteSummaryText(SummariseUnits(units), out);
    EXPECT_EQ(out.str(),
              "3 units: 1 done, 2 failed, 0 interrupted, 0 skipped\n"
              "first 2026-12-14T14:00:00.000Z, last 2026-12-14T14:12:00.000Z\n"
              "5.0 units done per hour over 12 min 0 s\n"
              "\n"
              "station  units  done  failed  interrupted  skipped\n"
              "linha-1      2     1       1            0        0\n"
              "linha-2      1     0       1            0        0\n"
              "\n"
              "model    units  done  failed  interrupted  skipped\n"
              "VRK-652      2     1       1            0        0\n"
              "VRN-418      1     0       1            0        0\n"
              "\n"
              "script                                units  done  failed  interrupted  skipped\n"
              "loja.tvk                                  2     1       1            0        0\n"
              "a-very-long-script-name-for-the-s...      1     0       1            0        0\n"
              "\n"
              "slot    units  done  failed  interrupted  skipped\n"
              "A1          1     1       0            0        0\n"
              "(none)      1     0       1            0        0\n"
              "A2          1     0       1            0        0\n"
              "\n"
              "reason code  units  done  failed  interrupted  skipped\n"
              "no-answer        1     0       1            0        0\n"
              "mismatch         1     0       1            0        0\n");
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        // Counting bytes is enough here, as these texts are plain ASCII. The lines of the script
        // table are exactly 79 wide.
        EXPECT_LE(line.size(), 79u) << line;
    }
    // The one-character forms of CSI, OSC, ST and NEL, as UTF-8: terminals act on them too.
    units[2].script = "\u009B2J\u009D0;x\u009C\u0085.tvk";
    std::ostringstream c1;
    WriteSummaryText(SummariseUnits(units), c1);
    EXPECT_NE(c1.str().find("<9B>2J<9D>0;x<9C><85>.tvk"), std::string::npos) << c1.str();
    // In UTF-8 each of these four characters is the byte C2 and one more. The other texts have no
    // C2, so finding none shows that no such character got through in any table.
    EXPECT_EQ(c1.str().find("\xC2"), std::string::npos) << c1.str();
}

TEST(BatchSummary, JsonIsOneObjectAndAnEmptyRecordSaysNothingMore) {
    std::ostringstream json, empty, emptyJson;
    // The second and third rows: both failed, only the later one has a slot, and neither has a lot
    // or an operator, whose arrays stay but are empty. From 14:03:10.5 to 14:12:00 is 529,500 ms
    // and touches ten one-minute steps, each with 0 units as none was done. The rate is 0.0, not
    // null, because there is a span.
    WriteSummaryJson(SummariseUnits(std::span(Batch).subspan(1, 2)), json);
    EXPECT_EQ(json.str(),
              "{\"units\":2,\"done\":0,\"failed\":2,\"interrupted\":0,\"skipped\":0,\"unknown\":0,"
              "\"first\":\"2026-12-14T14:03:10.500Z\",\"last\":\"2026-12-14T14:12:00.000Z\","
              "\"unitsPerHour\":0.0,"
              "\"byStation\":[{\"name\":\"linha-2\",\"units\":1,\"done\":0,\"failed\":1,"
              "\"interrupted\":0,\"skipped\":0,\"unknown\":0},{\"name\":\"linha-1\",\"units\":1,"
              "\"done\":0,\"failed\":1,\"interrupted\":0,\"skipped\":0,\"unknown\":0}],"
              "\"byModel\":[{\"name\":\"VRN-418\",\"units\":1,\"done\":0,\"failed\":1,"
              "\"interrupted\":0,\"skipped\":0,\"unknown\":0},{\"name\":\"VRK-652\",\"units\":1,"
              "\"done\":0,\"failed\":1,\"interrupted\":0,\"skipped\":0,\"unknown\":0}],"
              "\"byScript\":[{\"name\":\"loja.tvk\",\"units\":2,\"done\":0,\"failed\":2,"
              "\"interrupted\":0,\"skipped\":0,\"unknown\":0}],"
              "\"byReason\":[{\"name\":\"no-answer\",\"units\":1,\"done\":0,\"failed\":1,"
              "\"interrupted\":0,\"skipped\":0,\"unknown\":0},{\"name\":\"mismatch\",\"units\":1,"
              "\"done\":0,\"failed\":1,\"interrupted\":0,\"skipped\":0,\"unknown\":0}],"
              "\"bySlot\":[{\"name\":\"(none)\",\"units\":1,\"done\":0,\"failed\":1,"
              "\"interrupted\":0,\"skipped\":0,\"unknown\":0},{\"name\":\"A2\",\"units\":1,"
              "\"done\":0,\"failed\":1,\"interrupted\":0,\"skipped\":0,\"unknown\":0}],"
              "\"byLot\":[],\"byOperator\":[],\"stepMinutes\":1,\"pace\":[{\"from\":\"2026-12-"
              "14T14:03Z\",\"units\":0},"
              "{\"from\":\"2026-12-14T14:04Z\",\"units\":0},{\"from\":\"2026-12-14T14:05Z\","
              "\"units\":0},{\"from\":\"2026-12-14T14:06Z\",\"units\":0},{\"from\":"
              "\"2026-12-14T14:07Z\",\"units\":0},{\"from\":\"2026-12-14T14:08Z\",\"units\":0},"
              "{\"from\":\"2026-12-14T14:09Z\",\"units\":0},{\"from\":\"2026-12-14T14:10Z\","
              "\"units\":0},{\"from\":\"2026-12-14T14:11Z\",\"units\":0},{\"from\":"
              "\"2026-12-14T14:12Z\",\"units\":0}],\"spanMs\":529500}\n");
    WriteSummaryText(SummariseUnits({}), empty);
    // Without units the text ends after the counts: no line for the times or the rate, and no
    // tables.
    EXPECT_EQ(empty.str(), "0 units: 0 done, 0 failed, 0 interrupted, 0 skipped\n");
    WriteSummaryJson(SummariseUnits({}), emptyJson);
    // The JSON keeps every key for an empty record, so a program reading it finds the same shape:
    // empty strings and arrays, zeros, and null for the rate, which does not exist without a span.
    EXPECT_EQ(emptyJson.str(),
              "{\"units\":0,\"done\":0,\"failed\":0,\"interrupted\":0,\"skipped\":0,\"unknown\":0,"
              "\"first\":\"\",\"last\":\"\",\"unitsPerHour\":null,\"byStation\":[],\"byModel\":[],"
              "\"byScript\":[],\"byReason\":[],\"bySlot\":[],\"byLot\":[],\"byOperator\":[],"
              "\"stepMinutes\":0,\"pace\":[],"
              "\"spanMs\":0}\n");
}

} // namespace
} // namespace kardiv
