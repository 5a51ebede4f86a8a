/*
 * Reads time and scheduling from POSIX calls. The counter and its frequency belong together: ticks
 * are nanoseconds, so dividing a difference of two counts by the frequency gives seconds. Both
 * text functions go through one formatter, which keeps the locale it loaded on first use.
 */
#include "platform_clock.h"

#include <ctime>
#include <locale.h>
#include <sched.h>

namespace kardiv {
namespace {

std::string FormatNow(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The user's LC_TIME, as the trace's date and time formats follow the user's locale.
    static const locale_t userLocale = [] {
        // Falls back to the "C" locale when the environment names one that is not installed.
        locale_t l = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
        return l ? l : newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
    }();
    char text[128];
    // A text that does not fit the buffer gives length 0, hence an empty string.
    const std::size_t n = strftime_l(text, sizeof text, format, &local, userLocale);
    return std::string(text, n);
}

} // namespace

std::int64_t PerformanceFrequency() {
    return 1000000000;
}

std::int64_t PerformanceCounter() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // 2 s and 5 ns become 2000000005; widening first keeps the product in 64 bits.
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void YieldTimeSlice() {
    sched_yield();
}

LocalDateTime LocalNow() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm local{};
    localtime_r(&ts.tv_sec, &local);
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            static_cast<int>(ts.tv_nsec / 1000000)};
}

std::string ShortDateText() {
    return FormatNow("%x");
}

std::string LongTimeText() {
    return FormatNow("%X");
}

} // namespace kardiv
