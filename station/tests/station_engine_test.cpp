// The station's engine without a terminal: readers on pseudo-terminals (the reader stand-in),
// plugged in through an arrival list the test holds, and what the engine tells of each unit, of
// the record's trouble, of the spool and of its end.
#include "plugged_readers.h"
#include "record_file_test.h"
#include "record_open.h"
#include "script_file.h"
#include "script_program.h"
#include "shared_knock.h"
#include "sim_process.h"
#include "station_engine.h"
#include "station_record.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kardiv {
namespace {

const std::string Samples = KARDIV_SAMPLES_DIR;

using testing::PluggedReaders;

// What the engine told, kept in the order it came.
class KeptEvents : public StationEvents {
public:
    struct End {
        UnitRecord unit;
        UnitTally tally;
        std::size_t spooled;
    };

    void Abandoned(int units) override { Say("abandoned " + std::to_string(units)); }
    void Began(const std::string& record) override { Say("began " + record); }
    void Step(const UnitRecord& named, UnitStep step) override {
        const std::lock_guard lock(mutex_);
        steps[named.serial].push_back(step);
    }
    void PortHeld(const UnitRecord& named, const std::string&) override {
        Say("held " + named.serial);
    }
    void PortFreed(const UnitRecord& named) override { Say("freed " + named.serial); }
    void Ended(const UnitRecord& unit, const UnitTally& tally, std::size_t spooled) override {
        {
            const std::lock_guard lock(mutex_);
            ended.push_back({unit, tally, spooled});
            said.push_back("ended " + unit.serial);
        }
        changed_.notify_all();
    }
    void FirstDoneWithBlock(const UnitRecord& unit) override { Say("first done " + unit.serial); }
    void NotWritten(const UnitRecord& unit, const std::string&) override {
        Say("not written " + unit.serial);
    }
    void NotRecorded(const UnitRecord& unit, const std::string&, bool kept) override {
        Say("not recorded " + unit.serial + (kept ? " kept" : ""));
    }
    void RecordReplaced(const RescuedRecord& record) override {
        const std::lock_guard lock(mutex_);
        rescued = record;
        said.push_back("replaced");
    }
    void SpoolRefused(const std::string&) override { Say("spool refused"); }
    void LeaseNotRenewed(const std::string&) override { Say("lease not renewed"); }
    void Stopping(StopReason why) override {
        Say("stopping " + std::to_string(static_cast<int>(why)));
    }
    void Closed(const StationTally& end) override {
        const std::lock_guard lock(mutex_);
        closed = end;
        said.push_back("closed");
    }

    // False when fewer units than count ended within a minute.
    bool WaitForEnded(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::minutes(1),
                                 [&] { return ended.size() >= count; });
    }

    std::vector<std::string> said;
    std::map<std::string, std::vector<UnitStep>> steps; // by serial
    std::vector<End> ended;
    std::optional<RescuedRecord> rescued;
    std::optional<StationTally> closed;

private:
    void Say(const std::string& what) {
        const std::lock_guard lock(mutex_);
        said.push_back(what);
    }

    std::mutex mutex_;
    std::condition_variable changed_;
};

// A record on which another station holds every serial's claim, as a shared record says while
// that station programs a reader with it.
class ClaimedElsewhere : public StationRecord {
public:
    using StationRecord::StationRecord;
    SerialClaim Claim(const UnitRecord&, bool) override { return SerialClaim::Busy; }
};

class StationEngineTest : public RecordFileTest {
protected:
    StationRun Run(int count, bool oncePerSerial = false) {
        StationRun run;
        run.setup.program = &program_;
        run.setup.knock = &knock_;
        run.setup.scriptName = "vcp-crlf.tvk";
        run.setup.host = "bench";
        run.setup.station = "bench";
        run.count = count;
        run.oncePerSerial = oncePerSerial;
        return run;
    }

    // The station on a thread of its own, as the test plugs readers in.
    std::future<StationEnd> Start(StationRun run, UnitStore& record) {
        return std::async(std::launch::async, [this, run = std::move(run), &record] {
            return RunStation(run, record, readers, events);
        });
    }

    PluggedReaders readers;
    KeptEvents events;

private:
    // Readers side by side share the knock, as the station's do; the stand-ins answer its probe
    // without lock keys.
    SharedKnock knock_{LockKeys{}};
    ScriptProgram program_{ReadScriptFile(Samples + "/vcp-crlf.tvk").lines.value_or(ScriptLines{})};
};

// A hub's readers plugged in at once: each unit told as it ends with its reason, the steps of a
// written reader in order, the tally at the end, and the record holding both units.
TEST_F(StationEngineTest, DoneAndFailedUnitsAreToldWithTheirReasonsAndTheTally) {
    testing::SimProcess done(3, {"--model", "652"});
    testing::SimProcess silent(4, {"--model", "652", "--no-ack"});
    readers.Plug(done, 3, "E01");
    readers.Plug(silent, 4, "E02");
    StationRecord record(path, StationRecord::Mode::Create);
    const StationEnd end = Start(Run(2), record).get();

    EXPECT_FALSE(end.stopped);
    EXPECT_FALSE(end.allDone);
    ASSERT_EQ(events.ended.size(), 2u);
    std::map<std::string, UnitRecord> units;
    for (const KeptEvents::End& e : events.ended) {
        units[e.unit.serial] = e.unit;
        EXPECT_EQ(e.spooled, 0u);
    }
    EXPECT_EQ(units["E01"].result, UnitResult::Done);
    EXPECT_EQ(units["E01"].reasonCode, "");
    EXPECT_EQ(units["E02"].result, UnitResult::Failed);
    EXPECT_EQ(units["E02"].reasonCode, "no-ack");
    EXPECT_EQ(units["E02"].reason, "the reader did not acknowledge the block");
    EXPECT_EQ(events.ended.back().tally.Text(), "1 done, 1 failed, 0 interrupted, 0 skipped");
    // Waiting as it arrived, knocked at, programmed, and read back last.
    const std::vector<UnitStep>& steps = events.steps["E01"];
    ASSERT_GE(steps.size(), 4u);
    EXPECT_EQ(steps[0], UnitStep::Waiting);
    EXPECT_EQ(steps[1], UnitStep::Knocking);
    const auto programming = std::find(steps.begin(), steps.end(), UnitStep::Programming);
    EXPECT_LT(programming - steps.begin(),
              std::find(steps.begin(), steps.end(), UnitStep::Verifying) - steps.begin());
    EXPECT_EQ(steps.back(), UnitStep::Verifying);
    EXPECT_EQ(events.said.front(), "began " + path);
    EXPECT_EQ(std::count(events.said.begin(), events.said.end(), "first done E01"), 1);
    EXPECT_EQ(events.said.back(), "closed");
    ASSERT_TRUE(events.closed);
    EXPECT_EQ(events.closed->tally.Text(), "1 done, 1 failed, 0 interrupted, 0 skipped");
    EXPECT_EQ(events.closed->spooled, 0u);
    EXPECT_EQ(record.Units().size(), 2u);
}

// With once per serial the record's claim decides before the reader is written: a reader done
// before is skipped, one whose serial another station holds fails, neither knocked at again.
TEST_F(StationEngineTest, ClaimedSerialsAreNotWrittenAgain) {
    testing::SimProcess sim(3, {"--model", "652"});
    readers.Plug(sim, 3, "E01");
    {
        StationRecord record(path, StationRecord::Mode::Create);
        ASSERT_EQ(Start(Run(1), record).get().tally.tally.done, 1);
    }
    sim.ReadLine(300);
    const struct {
        bool elsewhere;
        UnitResult result;
        const char* code;
        bool allDone;
    } cases[] = {
        {false, UnitResult::Skipped, "verified-before", true},
        {true, UnitResult::Failed, "claimed-elsewhere", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        events.ended.clear();
        std::unique_ptr<StationRecord> record =
            c.elsewhere ? std::make_unique<ClaimedElsewhere>(path, StationRecord::Mode::Create)
                        : std::make_unique<StationRecord>(path, StationRecord::Mode::Create);
        const StationEnd end = Start(Run(1, true), *record).get();
        ASSERT_EQ(events.ended.size(), 1u);
        EXPECT_EQ(events.ended[0].unit.result, c.result);
        EXPECT_EQ(events.ended[0].unit.reasonCode, c.code);
        EXPECT_EQ(end.allDone, c.allDone);
        EXPECT_FALSE(end.stopped);
    }
}

// A record file deleted while the station runs: its units are copied out beside it, the station
// stops, and the reader that came next is left as it was.
TEST_F(StationEngineTest, DeletedRecordIsCopiedOutAndTheStationStops) {
    testing::SimProcess first(3, {"--model", "652"});
    testing::SimProcess next(4, {"--model", "652"});
    readers.Plug(first, 3, "E01");
    StationRecord record(path, StationRecord::Mode::Create);
    std::future<StationEnd> station = Start(Run(2), record);
    ASSERT_TRUE(events.WaitForEnded(1));
    std::filesystem::remove(path);
    readers.Plug(next, 4, "E02");
    const StationEnd end = station.get();

    EXPECT_TRUE(end.stopped);
    EXPECT_EQ(events.ended.size(), 1u);
    ASSERT_TRUE(events.rescued);
    EXPECT_EQ(events.rescued->record, path);
    EXPECT_EQ(events.rescued->units.size(), 1u);
    EXPECT_EQ(events.rescued->error, "");
    ASSERT_TRUE(std::filesystem::exists(events.rescued->copy)) << events.rescued->copy;
    EXPECT_EQ(StationRecord(events.rescued->copy, StationRecord::Mode::Existing).Units().size(),
              1u);
    const auto replaced = std::find(events.said.begin(), events.said.end(), "replaced");
    ASSERT_NE(replaced, events.said.end());
    EXPECT_EQ(*std::next(replaced),
              "stopping " + std::to_string(static_cast<int>(StopReason::RecordReplaced)));
    EXPECT_EQ(events.steps["E02"].back(), UnitStep::Waiting);
    EXPECT_EQ(next.ReadLine(300), "");
}

// A server that does not answer: the station runs on its spool, and each unit's end and the
// station's tally count what waits there.
TEST_F(StationEngineTest, UnitsOfAServerAwayWaitInTheSpoolAndAreCounted) {
    testing::SimProcess sim(3, {"--model", "652"});
    readers.Plug(sim, 3, "E01");
    const std::string spool = (folder / "spool.sqlite").string();
    const std::unique_ptr<UnitStore> record =
        OpenRecord({"postgresql://127.0.0.1:9/kardiv?connect_timeout=2", "bench", spool},
                   StationRecord::Mode::Create);
    const StationEnd end = Start(Run(1), *record).get();

    EXPECT_FALSE(end.stopped);
    ASSERT_EQ(events.ended.size(), 1u);
    EXPECT_EQ(events.ended[0].unit.result, UnitResult::Done);
    EXPECT_EQ(events.ended[0].spooled, 1u);
    ASSERT_TRUE(events.closed);
    EXPECT_EQ(events.closed->spooled, 1u);
    EXPECT_EQ(events.closed->spool, spool);
    EXPECT_EQ(end.tally.tally.done, 1);
}

} // namespace
} // namespace kardiv
