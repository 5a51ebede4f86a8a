/*
 * Measures elapsed milliseconds on either the performance counter or the local wall clock, and
 * builds the wait on top of that. A start value holds counter ticks or wall-clock milliseconds
 * depending on the clock in use, so it has to be read by the function of the same clock, and the
 * choice must not change in between. The choice lives in three atomics shared by all callers and
 * is made on first use if nobody made it earlier.
 */
#include "timers.h"

#include "platform_clock.h"
#include "trace_log.h"

#include <atomic>
#include <string>

namespace kardiv {
namespace {

std::atomic<bool> clockChosen{false};
std::atomic<bool> performanceCounter{false};
std::atomic<double> msPerTick{0.0};

void EnsureClock() {
    if (!clockChosen) {
        Test_HD_Timer();
    }
}

std::int64_t DaysFromCivil(int y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Days since 1 March: 1 April gives (153 * 1 + 2) / 5 = 31. For 30 December the result is 304
    // and for 1 January 306, hence two days apart.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<std::int64_t>(era) * 146097 + doe;
}

// Keeps the low 32 bits, so an elapsed time of 2147483648 ms, almost 25 days, comes out negative.
std::int32_t Low32(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

} // namespace

std::int64_t MillisecondsSince1899(const LocalDateTime& t) {
    const std::int64_t days = DaysFromCivil(t.year, t.month, t.day) - DaysFromCivil(1899, 12, 30);
    const std::int64_t seconds = days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
    return seconds * 1000 + t.millisecond;
}

void SelectTimerClock(std::int64_t frequency) {
    // A frequency of zero or less gives a factor of 0, which avoids the division and makes counter
    // readings come out as 0.
    msPerTick = frequency > 0 ? 1000.0 / static_cast<double>(frequency) : 0.0;
    performanceCounter = frequency == 3579545 || frequency == 14318180;
    // Set last, so a thread that sees the choice as made also sees the two values stored above.
    clockChosen = true;
    Write_Log(4, "Test_HD_Timer=" + std::to_string(frequency));
}

void Test_HD_Timer() {
    SelectTimerClock(PerformanceFrequency());
}

bool UsesPerformanceCounter() {
    EnsureClock();
    return performanceCounter;
}

void Start_Hd_Timer(std::int64_t& start) {
    start = PerformanceCounter();
    Write_Log(7, "Start_Hd_Timer");
}

std::int32_t Get_Hd_Time_Elapsed(std::int64_t start) {
    const double ticks = static_cast<double>(PerformanceCounter() - start);
    // The fraction is cut off, not rounded: 3579 ticks at 3579545 Hz are 0.9998 ms and read as 0.
    const std::int32_t result = Low32(static_cast<std::int64_t>(ticks * msPerTick));
    Write_Log(9, "Get_Hd_Time_Elapsed " + std::to_string(result));
    return result;
}

void Start_now_Timer(std::int64_t& start) {
    start = MillisecondsSince1899(LocalNow());
    Write_Log(7, "Start_now_Timer");
}

std::int32_t Get_now_Time_Elapsed(std::int64_t start) {
    return Low32(MillisecondsSince1899(LocalNow()) - start);
}

void Start_Timer(std::int64_t& start) {
    if (UsesPerformanceCounter()) {
        Start_Hd_Timer(start);
    } else {
        Start_now_Timer(start);
    }
}

std::int32_t Get_Time_Elapsed(std::int64_t start) {
    return UsesPerformanceCounter() ? Get_Hd_Time_Elapsed(start) : Get_now_Time_Elapsed(start);
}

void Wait_ms(std::int64_t milliseconds) {
    std::int64_t start = 0;
    Start_Timer(start);
    for (;;) {
        // Comes before the first reading, so even a wait of 0 gives up the processor once.
        YieldTimeSlice();
        const std::int64_t elapsed = Get_Time_Elapsed(start);
        if (elapsed >= milliseconds) {
            return;
        }
        // A wall clock set back (daylight saving, a time sync) would otherwise stall the wait
        // for as long as it went back.
        if (elapsed < 0) {
            Start_Timer(start);
        }
    }
}

} // namespace kardiv
