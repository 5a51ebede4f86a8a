// The reader session against the reader stand-in on a pseudo-terminal: every way an exchange
// ends, the knock's lock keys and timing, the monitor's byte feed, two readers side by side.
#include "end_request.h"
#include "fake_keyboard.h"
#include "kernel_wait_port.h"
#include "reader_session.h"
#include "shared_knock.h"
#include "sim_process.h"
#include "test_blocks.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace kardiv {
namespace {

using testing::FakeKeyboard;
using testing::SimProcess;

constexpr int Port = 7;

ConfigBuffer Block(std::uint8_t seed) {
    return testing::TestBlock(seed);
}

bool SameBlock(const ConfigBuffer& a, const ConfigBuffer& b) {
    return std::equal(a.begin(), a.begin() + ConfigBlockSize, b.begin());
}

class SessionTest : public ::testing::Test {
protected:
    // shared: the station's session, on a port that waits in the kernel, knocking through a
    // shared knock.
    explicit SessionTest(bool shared = false)
        : knock(keyboard.Keys()),
          owned(shared ? std::make_unique<ReaderSession>(std::make_unique<KernelWaitPort>(), knock)
                       : std::make_unique<ReaderSession>(keyboard.Keys())),
          session(*owned) {}

    // Starts a VRK-652 stand-in with the options and opens its port.
    void Plug(std::vector<std::string> options) {
        options.insert(options.begin(), {"--model", "652"});
        reader = std::make_unique<SimProcess>(Port, options);
        ASSERT_FALSE(reader->path.empty());
        ASSERT_TRUE(session.Open(Port));
    }
    ExchangeOutcome Program(const ConfigBuffer& block) {
        return session.Program([&] { return std::optional<ConfigBuffer>(block); });
    }

    FakeKeyboard keyboard;
    SharedKnock knock;
    std::unique_ptr<SimProcess> reader;
    std::unique_ptr<ReaderSession> owned;
    ReaderSession& session;
};

TEST_F(SessionTest, ProgramThenReadBackRoundTrips) {
    Plug({});
    EXPECT_EQ(session.Port(), Port);
    EXPECT_TRUE(session.IsOpen());
    const ConfigBuffer block = Block(0x30);
    const ExchangeOutcome programmed = Program(block);
    EXPECT_EQ(programmed.result, ExchangeResult::Done);
    EXPECT_TRUE(programmed.answered);
    EXPECT_EQ(programmed.blockSent, block);
    EXPECT_TRUE(reader->WaitFor("programmed"));
    EXPECT_TRUE(reader->WaitFor("closed"));

    const ExchangeOutcome read = session.ReadBack();
    EXPECT_EQ(read.result, ExchangeResult::Done);
    EXPECT_EQ(read.replyCount, 60);
    EXPECT_EQ(read.reply, block); // the 60 bytes, then 0xFF
    EXPECT_TRUE(reader->WaitFor("closed"));
    EXPECT_EQ(keyboard.state[CapsLockVk], 1);
    EXPECT_EQ(keyboard.state[NumLockVk], 0);
    EXPECT_EQ(keyboard.state[ScrollLockVk], 0);

    session.Close();
    EXPECT_FALSE(session.IsOpen());
}

TEST_F(SessionTest, KnockRestoresTheLockKeys) {
    Plug({"--echo-on-attempt", "2"});
    EXPECT_EQ(session.ReadBack().result, ExchangeResult::Done);
    EXPECT_EQ(keyboard.state[CapsLockVk], 1);
    EXPECT_EQ(keyboard.state[NumLockVk], 0);
    EXPECT_EQ(keyboard.state[ScrollLockVk], 0);
    // Caps off; all on; all off; Num and Scroll on. The second attempt starts by turning Num and
    // Scroll off again. Then Caps comes back on and the others go off.
    const std::vector<std::string> attempt = {"", "C", "CN", "CNS", "NS", "S", "", "N", "NS"};
    std::vector<std::string> expected = attempt;
    expected.insert(expected.end(), {"N", "", "C", "CN", "CNS", "NS", "S", "", "N", "NS"});
    expected.insert(expected.end(), {"CNS", "CS", "C"});
    ASSERT_EQ(keyboard.shown, expected);

    // The reader watches the lights: each step must stand for 100 ms, and a failed attempt costs
    // its pattern, the pause before the probe and the wait for the echo, about 500 ms in all.
    const auto apart = [this](std::size_t from, std::size_t to) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(keyboard.tapped[to] -
                                                                     keyboard.tapped[from])
            .count();
    };
    constexpr long Step = 100 - 2; // the clock's rounding
    for (std::size_t start : {0u, 10u}) {
        SCOPED_TRACE(start == 0 ? "first attempt" : "second attempt");
        EXPECT_GE(apart(start, start + 1), Step);     // all off, then all on
        EXPECT_GE(apart(start + 3, start + 4), Step); // all on, then all off
        EXPECT_GE(apart(start + 6, start + 7), Step); // all off, then Num and Scroll
    }
    EXPECT_GE(apart(8, 9), 2 * Step); // the pause before the probe and the unanswered wait
    EXPECT_GE(apart(0, 10), 5 * Step);
    EXPECT_GE(apart(18, 19), Step); // the probe went out after the last step stood its time
}

// Windows gives a thread that reads no key messages the key states from before the knock: every
// attempt must still flash the whole pattern, and the keys come back as they were.
TEST_F(SessionTest, KnockGoesByItsOwnTapsWhenReadsLag) {
    keyboard.state = {{CapsLockVk, 0}, {NumLockVk, 1}, {ScrollLockVk, 0}};
    keyboard.LagReads();
    Plug({"--echo-on-attempt", "3"});
    EXPECT_EQ(session.ReadBack().result, ExchangeResult::Done);
    const std::vector<std::string> first = {"", "C", "CN", "CNS", "NS", "S", "", "N", "NS"};
    const std::vector<std::string> again = {"N", "", "C", "CN", "CNS", "NS", "S", "", "N", "NS"};
    std::vector<std::string> expected = first;
    expected.insert(expected.end(), again.begin(), again.end());
    expected.insert(expected.end(), again.begin(), again.end());
    expected.push_back("N"); // Scroll Lock off again; Caps stays off, Num on
    EXPECT_EQ(keyboard.shown, expected);
    EXPECT_EQ(keyboard.state[CapsLockVk], 0);
    EXPECT_EQ(keyboard.state[NumLockVk], 1);
    EXPECT_EQ(keyboard.state[ScrollLockVk], 0);
}

// A reader pulled out during the knock gets no further attempt: the port is gone, and the lock
// keys come back after the one pattern.
TEST_F(SessionTest, KnockStopsWhenThePortIsGone) {
    Plug({"--hangup-after", "0"});
    const ExchangeOutcome outcome = session.ReadBack();
    EXPECT_EQ(outcome.result, ExchangeResult::PortGone);
    EXPECT_FALSE(outcome.answered);
    const std::vector<std::string> expected = {"", "C", "CN", "CNS", "NS", "S",
                                               "", "N", "NS", "CNS", "CS", "C"};
    EXPECT_EQ(keyboard.shown, expected);
}

// A signal at any step of the knock: the keys come back as they were and the reader that may
// have woken gets its close command.
TEST_F(SessionTest, EndRequestDuringTheKnockRestoresTheLockKeysAndClosesTheReader) {
    Plug({"--no-echo"});
    const std::map<std::uint8_t, int> starts[] = {
        {{CapsLockVk, 1}, {NumLockVk, 0}, {ScrollLockVk, 0}},
        {{CapsLockVk, 0}, {NumLockVk, 1}, {ScrollLockVk, 1}},
        {{CapsLockVk, 1}, {NumLockVk, 1}, {ScrollLockVk, 1}},
    };
    // Taps 1 to 9 fall inside the first attempt's pattern, 12 inside the second.
    for (const auto& start : starts) {
        for (const int endAt : {1, 2, 4, 6, 9, 12}) {
            keyboard.state = start;
            int taps = 0;
            keyboard.afterTap = [&] {
                if (++taps == endAt) {
                    RequestEnd(SIGTERM);
                }
            };
            const ExchangeOutcome outcome = session.ReadBack();
            ClearEndRequest();
            keyboard.afterTap = nullptr;
            EXPECT_EQ(outcome.result, ExchangeResult::Interrupted) << endAt;
            EXPECT_EQ(keyboard.state, start) << "ended at tap " << endAt;
            EXPECT_TRUE(reader->WaitFor("closed")) << endAt;
        }
    }

    // A request made before the exchange starts keeps it from starting.
    RequestEnd(SIGINT);
    keyboard.shown.clear();
    bool built = false;
    const ExchangeOutcome outcome = session.Program([&] {
        built = true;
        return std::optional<ConfigBuffer>(Block(0));
    });
    ClearEndRequest();
    EXPECT_EQ(outcome.result, ExchangeResult::Interrupted);
    EXPECT_TRUE(keyboard.shown.empty());
    EXPECT_FALSE(built);
}

struct FailureCase {
    const char* name;
    std::vector<std::string> options;
    bool program;
    ExchangeResult result;
    bool answered;
    int replyCount;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

// Each row on the window's session and on the station's.
class SessionFailureTest : public SessionTest,
                           public ::testing::WithParamInterface<std::tuple<FailureCase, bool>> {
protected:
    SessionFailureTest() : SessionTest(std::get<1>(GetParam())) {}
};

TEST_P(SessionFailureTest, EndsWithItsOutcomeAndTheLockKeysBack) {
    const FailureCase& c = std::get<0>(GetParam());
    Plug(c.options);
    const ConfigBuffer block = Block(0x41);
    const ExchangeOutcome outcome = c.program ? Program(block) : session.ReadBack();
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.answered, c.answered);
    if (c.program && c.answered) {
        EXPECT_EQ(outcome.blockSent, block);
    } else {
        EXPECT_EQ(outcome.replyCount, c.replyCount);
    }
    EXPECT_EQ(keyboard.state[CapsLockVk], 1);
    EXPECT_EQ(keyboard.state[NumLockVk], 0);
    EXPECT_EQ(keyboard.state[ScrollLockVk], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SessionFailureTest,
    ::testing::Combine(
        ::testing::Values(
            FailureCase{"NoEcho", {"--no-echo"}, true, ExchangeResult::NoAnswer, false, 0},
            FailureCase{"NoAck", {"--no-ack"}, true, ExchangeResult::NoAck, true, 0},
            FailureCase{
                "ShortReply", {"--short-reply", "59"}, false, ExchangeResult::ShortReply, true, 59},
            FailureCase{
                "EmptyReply", {"--short-reply", "0"}, false, ExchangeResult::ShortReply, true, 0},
            FailureCase{"WrongCrc", {"--wrong-crc"}, false, ExchangeResult::BadCrc, true, 60},
            // After the echo and 11 bytes of the reply.
            FailureCase{"HangUpDuringReadBack",
                        {"--hangup-after", "12"},
                        false,
                        ExchangeResult::PortGone,
                        true,
                        -1},
            // After the echo: the block goes nowhere and no acknowledgement can come.
            FailureCase{"HangUpBeforeTheAck",
                        {"--hangup-after", "1"},
                        true,
                        ExchangeResult::PortGone,
                        true,
                        0}),
        ::testing::Bool()),
    [](const auto& p) {
        return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "Shared" : "");
    });

// No block (a firmware gate said no, after the command went out): the reader gets the command
// and then the close, nothing between.
TEST_F(SessionTest, RefusedBlockSendsOnlyTheCommandAndTheClose) {
    Plug({});
    int builds = 0;
    const ExchangeOutcome outcome = session.Program([&] {
        ++builds;
        return std::optional<ConfigBuffer>();
    });
    EXPECT_EQ(outcome.result, ExchangeResult::GateRefused);
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(reader->WaitFor("program abandoned, closed"));
}

// A builder that throws still leaves the reader closed, and the exception reaches the caller.
TEST_F(SessionTest, ThrowingBuilderStillClosesTheReader) {
    Plug({});
    EXPECT_THROW(session.Program(
                     []() -> std::optional<ConfigBuffer> { throw std::runtime_error("no block"); }),
                 std::runtime_error);
    EXPECT_TRUE(reader->WaitFor("program abandoned, closed"));
    EXPECT_EQ(Program(Block(2)).result, ExchangeResult::Done);
}

// Without an open port nothing is tried: no knock, no builder, no wait.
TEST_F(SessionTest, ClosedPortIsGoneAtOnce) {
    for (const bool everOpened : {false, true}) {
        if (everOpened) {
            Plug({});
            session.Close();
        }
        const auto start = std::chrono::steady_clock::now();
        bool built = false;
        const ExchangeOutcome outcome = session.Program([&] {
            built = true;
            return std::optional<ConfigBuffer>(Block(0));
        });
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
        EXPECT_EQ(outcome.result, ExchangeResult::PortGone);
        EXPECT_FALSE(built);
        EXPECT_TRUE(keyboard.shown.empty());
        std::uint8_t byte = 0;
        EXPECT_LT(session.ReadByte(byte), 0);
    }
}

// A second open of the port the session holds fails and keeps the first; another port takes
// its place.
TEST_F(SessionTest, OpenKeepsThePortItHasWhenTheNewOneFails) {
    Plug({});
    EXPECT_FALSE(session.Open(Port));
    EXPECT_FALSE(session.Open(98)); // nothing behind it
    EXPECT_TRUE(session.IsOpen());
    EXPECT_EQ(session.Port(), Port);
    EXPECT_EQ(session.ReadBack().result, ExchangeResult::Done);

    SimProcess other(Port + 1, {"--model", "652"});
    ASSERT_TRUE(session.Open(Port + 1));
    EXPECT_FALSE(Is_Comm_Open(Port));
    EXPECT_EQ(session.ReadBack().result, ExchangeResult::Done);
    EXPECT_TRUE(other.WaitFor("closed"));
}

TEST_F(SessionTest, ByteFeedGivesASwipeAndThenTheRemoval) {
    const std::string script = ::testing::TempDir() + "session-vcp.tvk";
    std::ofstream(script, std::ios::binary)
        << "[QVKDV]\r\n&CDC\r\n&M1L\r\n&M2L\r\n&DLI\r\n[FIM]\r\n";
    Plug({"--tvk", script, "--track1", "B123", "--track2", "456"});
    std::uint8_t byte = 0;
    EXPECT_EQ(session.ReadByte(byte), 0);

    const auto collect = [&] {
        std::string got;
        for (int tick = 0; tick < 50 && got.size() < 11; ++tick) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            while (session.ReadByte(byte) == 1) {
                got += static_cast<char>(byte);
            }
        }
        return got;
    };
    reader->WriteLine("swipe");
    ASSERT_TRUE(reader->WaitFor("swipe 11 bytes"));
    const std::string swipe = collect();
    EXPECT_NE(swipe.find("%B123?"), std::string::npos) << swipe;
    EXPECT_NE(swipe.find(";456?"), std::string::npos) << swipe;

    reader->WriteLine("swipe");
    ASSERT_TRUE(reader->WaitFor("swipe 11 bytes"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    session.DrainInput();
    EXPECT_EQ(session.ReadByte(byte), 0);

    reader.reset(); // pulled out
    EXPECT_LT(session.ReadByte(byte), 0);
}

// One session per port in one process: each keeps its own reader and its own buffer.
TEST(TwoSessions, EachTalksToItsOwnReader) {
    FakeKeyboard keyboard;
    SimProcess first(Port, {"--model", "652"});
    SimProcess second(Port + 1, {"--model", "418"});
    ReaderSession a(keyboard.Keys());
    ReaderSession b(keyboard.Keys());
    ASSERT_TRUE(a.Open(Port));
    ASSERT_TRUE(b.Open(Port + 1));
    const ConfigBuffer blockA = Block(0x10);
    const ConfigBuffer blockB = Block(0x20);
    EXPECT_EQ(a.Program([&] { return std::optional(blockA); }).result, ExchangeResult::Done);
    EXPECT_EQ(b.Program([&] { return std::optional(blockB); }).result, ExchangeResult::Done);
    const ExchangeOutcome readA = a.ReadBack();
    const ExchangeOutcome readB = b.ReadBack();
    EXPECT_EQ(readA.result, ExchangeResult::Done);
    EXPECT_EQ(readB.result, ExchangeResult::Done);
    EXPECT_TRUE(SameBlock(readA.reply, blockA));
    EXPECT_TRUE(SameBlock(readB.reply, blockB));
    EXPECT_TRUE(first.WaitFor("programmed"));
    EXPECT_TRUE(second.WaitFor("programmed"));
}

// Either kind of session opens a device by its path, as the station does for readers without a
// port number: a device that does not open leaves the session as it was, and once another is
// open the one held before is free for anyone.
TEST(SessionDevice, EitherSessionOpensADeviceByItsPath) {
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "kernel-wait port" : "library port");
        FakeKeyboard keyboard;
        SharedKnock knock(keyboard.Keys());
        const auto session =
            shared ? std::make_unique<ReaderSession>(std::make_unique<KernelWaitPort>(), knock)
                   : std::make_unique<ReaderSession>(keyboard.Keys());
        SimProcess first(0, {"--model", "652"});
        SimProcess second(0, {"--model", "652"});
        ASSERT_TRUE(session->OpenDevice(first.path));
        EXPECT_FALSE(session->OpenDevice("/dev/kardiv-absent"));
        EXPECT_TRUE(session->IsOpen());
        EXPECT_EQ(session->ReadBack().result, ExchangeResult::Done);
        ASSERT_TRUE(session->OpenDevice(second.path));
        EXPECT_EQ(session->ReadBack().result, ExchangeResult::Done);
        const PortHandle freed = Open_Comm_Device(first.path, 9600, 8, 0, 2, 0, 5, 25);
        EXPECT_NE(freed, InvalidPortHandle);
        Close_Comm_Device(freed);
        session->Close();
        // The library's port took numbers for the paths from the process's table.
        for (const std::string& path : {first.path, second.path}) {
            ClearPortPath(FindPortByPath(path));
        }
    }
}

} // namespace
} // namespace kardiv
