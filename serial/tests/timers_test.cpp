/*
 * Checks which clock the stopwatches take for a given counter frequency, how calendar dates become
 * milliseconds, and that waits and readings behave on both clocks. The clock choice is shared by
 * the whole process, so a test that forces a frequency ends with Test_HD_Timer to put the
 * platform's own choice back for the tests after it. Trace lines serve as evidence of which path
 * ran.
 */
#include "timers.h"
#include "trace_capture.h"

#include <chrono>
#include <gtest/gtest.h>

namespace kardiv {
namespace {

TEST(Timers, ClockFollowsTheCounterFrequency) {
    struct Case {
        std::int64_t frequency;
        bool counter;
        const char* startTrace;
    };
    for (const Case c :
         {Case{3579545, true, "Start_Hd_Timer"}, Case{14318180, true, "Start_Hd_Timer"},
          Case{10000000, false, "Start_now_Timer"}, Case{0, false, "Start_now_Timer"}}) {
        // Must exist before the clock is selected, because the selection itself writes a traced
        // line. A new one per case keeps an earlier case's lines from satisfying the checks.
        testing::TraceCapture trace;
        SelectTimerClock(c.frequency);
        EXPECT_EQ(UsesPerformanceCounter(), c.counter) << c.frequency;
        EXPECT_TRUE(trace.Has(4, "Test_HD_Timer=" + std::to_string(c.frequency)));
        std::int64_t start = 0;
        Start_Timer(start);
        EXPECT_TRUE(trace.Has(7, c.startTrace));
    }
    Test_HD_Timer();
}

TEST(Timers, WallClockCountsFromTheEndOf1899) {
    EXPECT_EQ(MillisecondsSince1899({}), 0);
    EXPECT_EQ(MillisecondsSince1899({1900, 1, 1, 0, 0, 0, 0}), 2 * 86400000LL);
    // 1 March 2000 is day 36586, which counts 29 February 2000: years divisible by 400 are leap
    // years.
    EXPECT_EQ(MillisecondsSince1899({2000, 3, 1, 12, 30, 15, 250}),
              36586LL * 86400000 + (12 * 3600 + 30 * 60 + 15) * 1000LL + 250);
}

TEST(Timers, WaitLastsAtLeastItsTimeOnEitherClock) {
    // The platform's own choice, then the wall clock.
    for (std::int64_t frequency : {std::int64_t{-1}, std::int64_t{10000000}}) {
        // -1 only marks the platform's own choice and is never passed on as a frequency.
        if (frequency < 0) {
            Test_HD_Timer();
        } else {
            SelectTimerClock(frequency);
        }
        const auto before = std::chrono::steady_clock::now();
        Wait_ms(0);
        Wait_ms(15);
        const auto took = std::chrono::steady_clock::now() - before;
        // The wall clock is read in whole milliseconds, so a measured 15 can be little more than
        // 14 real ones, such as from 0.9 to 15.0.
        EXPECT_GE(took, std::chrono::milliseconds(14)) << frequency;
    }
    Test_HD_Timer();
}

TEST(Timers, ElapsedOnTheCounterIsTraced) {
    SelectTimerClock(3579545);
    std::int64_t start = 0;
    Start_Hd_Timer(start);
    testing::TraceCapture trace;
    // The forced frequency need not be the counter's real one, so the reading is checked for its
    // sign and its trace, not its length.
    const std::int32_t ms = Get_Hd_Time_Elapsed(start);
    EXPECT_GE(ms, 0);
    EXPECT_TRUE(trace.Has(9, "Get_Hd_Time_Elapsed " + std::to_string(ms)));
    Test_HD_Timer();
}

} // namespace
} // namespace kardiv
