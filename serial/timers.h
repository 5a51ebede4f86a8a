// Stopwatches and the millisecond wait. The clock is chosen once: the performance counter when
// it runs at one of the two classic timer frequencies, else the local wall clock.
#pragma once

#include <cstdint>

namespace kardiv {

// Reads the counter frequency and chooses the clock; traces "Test_HD_Timer=<frequency>".
// Runs by itself before the first stopwatch starts when no one called it.
void Test_HD_Timer();
// The choice Test_HD_Timer makes, for a given counter frequency.
void SelectTimerClock(std::int64_t frequency);
bool UsesPerformanceCounter();

void Start_Timer(std::int64_t& start);
std::int32_t Get_Time_Elapsed(std::int64_t start);

void Start_Hd_Timer(std::int64_t& start);
std::int32_t Get_Hd_Time_Elapsed(std::int64_t start);
void Start_now_Timer(std::int64_t& start);
std::int32_t Get_now_Time_Elapsed(std::int64_t start);

// Busy-waits, yielding the processor between readings.
void Wait_ms(std::int64_t milliseconds);

struct LocalDateTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// Whole milliseconds from 1899-12-30 00:00 to t.
std::int64_t MillisecondsSince1899(const LocalDateTime& t);

} // namespace kardiv
