// The station's sessions: readers on ports of their own, each on a thread of its own, knocked at
// together through one shared knock, against reader stand-ins on pseudo-terminals.
#include "end_request.h"
#include "fake_keyboard.h"
#include "kernel_wait_port.h"
#include "reader_session.h"
#include "shared_knock.h"
#include "sim_process.h"
#include "test_blocks.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kardiv {
namespace {

using testing::FakeKeyboard;
using testing::SimProcess;
using Clock = std::chrono::steady_clock;

constexpr int FirstPort = 20;

ConfigBuffer Block(std::uint8_t seed) {
    return testing::TestBlock(seed, 7);
}

struct Window {
    Clock::time_point from;
    Clock::time_point to;
};

// One reader of the hub with its session; the times its exchanges' commands ran.
struct Station {
    std::unique_ptr<SimProcess> reader;
    std::unique_ptr<ReaderSession> session;
    std::vector<Window> exchanges;
    ExchangeOutcome programmed;
    ExchangeOutcome read;
};

class SharedKnockTest : public ::testing::Test {
protected:
    SharedKnockTest() : knock(keyboard.Keys()) {}

    void Plug(std::vector<std::vector<std::string>> options) {
        for (std::size_t i = 0; i < options.size(); ++i) {
            const int port = FirstPort + static_cast<int>(i);
            options[i].insert(options[i].begin(), {"--model", "652"});
            auto& s = hub.emplace_back();
            s.reader = std::make_unique<SimProcess>(port, options[i]);
            ASSERT_FALSE(s.reader->path.empty());
            s.session = std::make_unique<ReaderSession>(std::make_unique<KernelWaitPort>(), knock);
            ASSERT_TRUE(s.session->Open(port));
        }
    }

    // Every reader programmed and read back at once, each on its own thread.
    void ProgramAll() {
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < hub.size(); ++i) {
            threads.emplace_back([this, i] {
                Station& s = hub[i];
                Clock::time_point began;
                s.session->SetStepListener([&](SessionStep step) {
                    if (step == SessionStep::Programming || step == SessionStep::ReadingBack) {
                        began = Clock::now();
                    } else if (step == SessionStep::Closed && began != Clock::time_point{}) {
                        Note(s, began);
                    }
                });
                const ConfigBuffer block = Block(static_cast<std::uint8_t>(i));
                s.programmed = s.session->Program([&] { return std::optional(block); });
                if (s.programmed.result == ExchangeResult::Done) {
                    s.read = s.session->ReadBack();
                }
            });
        }
        for (std::thread& t : threads) {
            t.join();
        }
    }

    void Note(Station& s, Clock::time_point began) {
        const std::lock_guard lock(mutex);
        s.exchanges.push_back({began, Clock::now()});
    }

    // No lock key changed while any reader's commands were under way.
    void ExpectNoTapInsideAnExchange() {
        for (const Station& s : hub) {
            for (const Window& w : s.exchanges) {
                for (const Clock::time_point tap : keyboard.tapped) {
                    EXPECT_FALSE(tap > w.from && tap < w.to);
                }
            }
        }
    }

    FakeKeyboard keyboard;
    SharedKnock knock;
    std::mutex mutex;
    std::vector<Station> hub;
};

TEST_F(SharedKnockTest, ReadersOnTheHubShareThePatternsAndAreNeverDisturbed) {
    Plug({{}, {}, {}, {}});
    ProgramAll();
    for (std::size_t i = 0; i < hub.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(hub[i].programmed.result, ExchangeResult::Done);
        EXPECT_EQ(hub[i].read.result, ExchangeResult::Done);
        EXPECT_EQ(hub[i].read.reply, Block(static_cast<std::uint8_t>(i)));
        EXPECT_EQ(hub[i].exchanges.size(), 2u);
    }
    // Eight exchanges: one pattern each would be eight.
    EXPECT_LT(knock.Patterns(), 8);
    ExpectNoTapInsideAnExchange();
    EXPECT_EQ(keyboard.state,
              (std::map<std::uint8_t, int>{{CapsLockVk, 1}, {NumLockVk, 0}, {ScrollLockVk, 0}}));
}

// A reader that never answers gets its five patterns; the others go on beside it.
TEST_F(SharedKnockTest, SilentReaderFailsAloneAfterFivePatterns) {
    Plug({{"--no-echo"}, {}, {"--no-ack"}});
    ProgramAll();
    EXPECT_EQ(hub[0].programmed.result, ExchangeResult::NoAnswer);
    EXPECT_FALSE(hub[0].programmed.answered);
    EXPECT_EQ(hub[1].read.result, ExchangeResult::Done);
    EXPECT_EQ(hub[2].programmed.result, ExchangeResult::NoAck);
    EXPECT_GE(knock.Patterns(), 5);
    ExpectNoTapInsideAnExchange();
    EXPECT_EQ(keyboard.state[CapsLockVk], 1);
    EXPECT_EQ(keyboard.state[NumLockVk], 0);
    EXPECT_EQ(keyboard.state[ScrollLockVk], 0);
}

// A signal in the middle of a shared pattern: every reader's exchange ends interrupted, the keys
// come back as they were, and each reader gets its close command.
TEST_F(SharedKnockTest, EndRequestCutsTheSharedPatternShort) {
    Plug({{}, {}, {}});
    int taps = 0;
    keyboard.afterTap = [&] {
        if (++taps == 4) {
            RequestEnd(SIGTERM);
        }
    };
    ProgramAll();
    ClearEndRequest();
    for (Station& s : hub) {
        EXPECT_EQ(s.programmed.result, ExchangeResult::Interrupted);
        EXPECT_TRUE(s.reader->WaitFor("closed"));
    }
    EXPECT_EQ(keyboard.state[CapsLockVk], 1);
    EXPECT_EQ(keyboard.state[NumLockVk], 0);
    EXPECT_EQ(keyboard.state[ScrollLockVk], 0);
}

// A reader pulled out: its session hears it at once and gives up without further patterns.
TEST_F(SharedKnockTest, ReaderPulledOutDuringTheKnockLeavesTheOthers) {
    Plug({{"--hangup-after", "0"}, {}});
    ProgramAll();
    EXPECT_EQ(hub[0].programmed.result, ExchangeResult::PortGone);
    EXPECT_EQ(hub[1].read.result, ExchangeResult::Done);
    EXPECT_LT(knock.Patterns(), 4);
}

} // namespace
} // namespace kardiv
