// One station unit against the reader stand-in on a pseudo-terminal: each way a unit ends, with
// its result, its reason code and its text, and what reached the record's log before the reader
// was written.
#include "attributes.h"
#include "end_request.h"
#include "script_file.h"
#include "script_program.h"
#include "sim_process.h"
#include "station_unit.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <list>
#include <optional>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kardiv {
namespace {

const std::string Samples = KARDIV_SAMPLES_DIR;

class KeptLog : public UnitLog {
public:
    void Started(const UnitRecord& unit) override { started.push_back(unit); }
    void Finished(const UnitRecord& unit) override { finished.push_back(unit); }

    std::vector<UnitRecord> started;
    std::vector<UnitRecord> finished;
};

// The programs of the setups made, kept for the whole run as a station keeps its own.
const UnitProgram* ProgramOf(ScriptLines lines) {
    static std::list<ScriptProgram> programs;
    return &programs.emplace_back(std::move(lines));
}

StationSetup SetupFor(const std::string& script) {
    StationSetup setup;
    setup.program = ProgramOf(ReadScriptFile(Samples + "/" + script).lines.value_or(ScriptLines{}));
    setup.scriptName = script;
    setup.host = "bench";
    return setup;
}

T_Attributes Reader(int port, const std::string& path, std::uint16_t revision = 0x0150) {
    T_Attributes reader;
    reader.Pid = 0x0652;
    reader.Revision = revision;
    reader.Com = static_cast<std::uint16_t>(port);
    reader.Path = path;
    reader.SerialNumber = "ST01";
    return reader;
}

TEST(StationUnit, EachEndHasItsReasonCodeAndText) {
    struct Case {
        const char* name;
        std::vector<std::string> simArgs; // no stand-in when empty
        const char* script;
        std::uint16_t revision;
        UnitResult result;
        const char* code;
        const char* reason; // its start
        bool written;       // the unit was logged as started before the write
    } cases[] = {
        {"done", {"--model", "652"}, "vcp-crlf.tvk", 0x0150, UnitResult::Done, "", "", true},
        {"silent",
         {"--model", "652", "--no-echo"},
         "vcp-crlf.tvk",
         0x0150,
         UnitResult::Failed,
         "no-answer",
         "the reader does not answer",
         true},
        {"no acknowledgement",
         {"--model", "652", "--no-ack"},
         "vcp-crlf.tvk",
         0x0150,
         UnitResult::Failed,
         "no-ack",
         "the reader did not acknowledge the block",
         true},
        {"short reply",
         {"--model", "652", "--short-reply", "12"},
         "vcp-crlf.tvk",
         0x0150,
         UnitResult::Failed,
         "bad-reply",
         "the reader's reply is short: 12 of 60 bytes",
         true},
        {"wrong CRC",
         {"--model", "652", "--wrong-crc"},
         "vcp-crlf.tvk",
         0x0150,
         UnitResult::Failed,
         "bad-reply",
         "the reader's reply fails its CRC check",
         true},
        {"pulled out",
         {"--model", "652", "--hangup-after", "1"},
         "vcp-crlf.tvk",
         0x0150,
         UnitResult::Interrupted,
         "unplugged",
         "the reader was unplugged during the exchange",
         true},
        {"firmware gate",
         {"--model", "652", "--revision", "0130"},
         "hid-english.tvk",
         0x0130,
         UnitResult::Failed,
         "gate-refused",
         "the reader's firmware refuses the settings: firmware before 1.4 does not take English "
         "mode",
         false},
        {"no port",
         {},
         "vcp-crlf.tvk",
         0x0150,
         UnitResult::Failed,
         "port-unavailable",
         "cannot open the port: ",
         false},
    };
    int port = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<testing::SimProcess> sim;
        if (!c.simArgs.empty()) {
            sim.emplace(++port, c.simArgs);
        }
        KeptLog log;
        const T_Attributes reader =
            sim ? Reader(port, sim->path, c.revision) : Reader(98, "/dev/kardiv-absent");
        const UnitRecord unit = ProvisionUnit(reader, SetupFor(c.script), log);
        EXPECT_EQ(unit.result, c.result);
        EXPECT_EQ(unit.reasonCode, c.code);
        EXPECT_EQ(unit.reason.substr(0, std::string(c.reason).size()), c.reason) << unit.reason;
        EXPECT_EQ(log.started.size(), c.written ? 1u : 0u);
        ASSERT_EQ(log.finished.size(), 1u);
        EXPECT_EQ(log.finished.front(), unit);
    }
}

// A script that does not load fails every unit without a knock, and a reader verified before
// with the same block is skipped once a read-back shows that it holds the block.
TEST(StationUnit, RefusedScriptAndVerifiedReaderAreNotWritten) {
    testing::SimProcess sim(3, {"--model", "652"});
    StationSetup bad = SetupFor("vcp-crlf.tvk");
    bad.program = ProgramOf({"[QVKDV]", "&XYZ", "[FIM]"});
    KeptLog log;
    UnitRecord unit = ProvisionUnit(Reader(3, sim.path), bad, log);
    EXPECT_EQ(unit.result, UnitResult::Failed);
    EXPECT_EQ(unit.reasonCode, "script-refused");
    EXPECT_EQ(unit.reason, "the script does not load: unknown directive &XYZ");
    EXPECT_EQ(sim.ReadLine(300), "");

    StationSetup once = SetupFor("vcp-crlf.tvk");
    ASSERT_EQ(ProvisionUnit(Reader(3, sim.path), once, log).result, UnitResult::Done);
    // The record's claim on the serial decides; the reader is written only when it is had.
    const struct {
        SerialClaim claim;
        UnitResult result;
        const char* code;
    } claims[] = {
        {SerialClaim::DoneBefore, UnitResult::Skipped, "verified-before"},
        {SerialClaim::Busy, UnitResult::Failed, "claimed-elsewhere"},
        {SerialClaim::Unreachable, UnitResult::Failed, "no-claim"},
    };
    for (const auto& c : claims) {
        SCOPED_TRACE(c.code);
        std::vector<bool> asked;
        once.claim = [&](const UnitRecord& claimed, bool retake) {
            EXPECT_EQ(claimed.serial, "ST01");
            EXPECT_FALSE(claimed.unitId.empty());
            asked.push_back(retake);
            return c.claim;
        };
        unit = ProvisionUnit(Reader(3, sim.path), once, log);
        EXPECT_EQ(unit.result, c.result);
        EXPECT_EQ(unit.reasonCode, c.code);
        EXPECT_EQ(asked, std::vector<bool>{false});
        EXPECT_EQ(log.started.size(), 1u);
    }
    EXPECT_EQ(unit.reason, "the shared record does not answer, so the serial number cannot be "
                           "claimed; the reader is not touched");
}

// A port another program holds is waited for, and the reader taken once it frees; a station asked
// to end (by the program's end request or by its run's own) stops waiting, and the reader is left
// as it was.
TEST(StationUnit, AHeldPortIsWaitedForAndTakenWhenItFrees) {
    testing::SimProcess sim(0, {"--model", "652"});
    enum class Wait { Freed, Ended, Stopped };
    for (const Wait how : {Wait::Freed, Wait::Ended, Wait::Stopped}) {
        const bool ended = how != Wait::Freed;
        SCOPED_TRACE(how == Wait::Freed   ? "freed"
                     : how == Wait::Ended ? "ended while waiting"
                                          : "its run stopped while waiting");
        const int holder = open(sim.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_EQ(flock(holder, LOCK_EX), 0);
        std::promise<std::string> waitingFor;
        std::vector<std::string> said;
        const UnitWait wait{[&](const std::string& what) {
                                said.push_back("waiting");
                                waitingFor.set_value(what);
                            },
                            [&] { said.push_back("taken"); }};
        KeptLog log;
        std::atomic<bool> stop = false;
        StationSetup setup = SetupFor("vcp-crlf.tvk");
        setup.stop = &stop;
        auto unit = std::async(std::launch::async, [&] {
            return ProvisionUnit(Reader(0, sim.path), setup, log, {}, wait);
        });
        auto what = waitingFor.get_future();
        ASSERT_EQ(what.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_EQ(what.get(),
                  "in use by another program (pid " + std::to_string(getpid()) + "): " + sim.path);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The port stays held until the wait is over: freed, it would be taken.
        if (how == Wait::Ended) {
            RequestEnd(SIGINT);
        } else if (how == Wait::Stopped) {
            stop = true;
        } else {
            close(holder);
        }
        const UnitRecord done = unit.get();
        if (ended) {
            close(holder);
        }
        EXPECT_EQ(EndRequested(), how == Wait::Ended);
        ClearEndRequest();
        EXPECT_EQ(done.result, ended ? UnitResult::Failed : UnitResult::Done);
        EXPECT_EQ(done.reasonCode, ended ? "port-unavailable" : "");
        EXPECT_EQ(said, ended ? std::vector<std::string>{"waiting"}
                              : (std::vector<std::string>{"waiting", "taken"}));
        EXPECT_EQ(log.started.size(), ended ? 0u : 1u);
    }
}

} // namespace
} // namespace kardiv
