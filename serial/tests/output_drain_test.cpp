// The bounded wait for the output queue, on a queue that a test empties or never empties.
#include "output_drain.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace kardiv {
namespace {

using namespace std::chrono;

TEST(OutputDrain, EndsWhenTheQueueEmptiesOrTheQueryFails) {
    struct Case {
        const char* name;
        std::vector<int> answers; // the last one repeats
        milliseconds limit;
        DrainResult result;
        std::size_t queries;
    };
    for (const Case& c : {
             Case{"empty at once", {0}, 25ms, DrainResult::Drained, 1},
             Case{"empties", {7, 3, 1, 0}, 1000ms, DrainResult::Drained, 4},
             Case{"empties without a limit", {9, 9, 9, 9, 9, 0}, 0ms, DrainResult::Drained, 6},
             Case{"query fails", {4, -1}, 1000ms, DrainResult::Failed, 2},
         }) {
        SCOPED_TRACE(c.name);
        std::size_t asked = 0;
        const auto queued = [&] { return c.answers[std::min(asked++, c.answers.size() - 1)]; };
        EXPECT_EQ(WaitOutputDrained(queued, c.limit), c.result);
        EXPECT_EQ(asked, c.queries);
    }
}

// A device that takes nothing more: the wait gives up at its limit instead of hanging.
TEST(OutputDrain, AQueueThatNeverEmptiesTimesOutAtTheLimit) {
    const auto start = steady_clock::now();
    EXPECT_EQ(WaitOutputDrained([] { return 12; }, 30ms), DrainResult::TimedOut);
    EXPECT_GE(steady_clock::now() - start, 30ms);
}

} // namespace
} // namespace kardiv
