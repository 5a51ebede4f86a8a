// The clock, locale and yield calls the timers and the trace need (one source per platform).
#pragma once

#include "timers.h"

#include <cstdint>
#include <string>

namespace kardiv {

std::int64_t PerformanceFrequency();
std::int64_t PerformanceCounter();
void YieldTimeSlice();
LocalDateTime LocalNow();
// Now, in the user's short date and long time formats.
std::string ShortDateText();
std::string LongTimeText();

} // namespace kardiv
