/*
 * Takes counter, local time and locale texts straight from Windows; counts mean something only
 * when divided by the frequency, which the system chooses.
 */
#include "platform_clock.h"

#include <windows.h>

namespace kardiv {

std::int64_t PerformanceFrequency() {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

std::int64_t PerformanceCounter() {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

void YieldTimeSlice() {
    // Gives up the rest of the time slice, and returns at once when no other thread is ready.
    Sleep(0);
}

LocalDateTime LocalNow() {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

std::string ShortDateText() {
    char text[128];
    const int n =
        GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, text, sizeof text);
    // The count includes the terminating null: "1/2/2024" returns 9 and keeps 8 characters. Zero
    // means failure and gives an empty text.
    return n > 0 ? std::string(text, n - 1) : std::string();
}

std::string LongTimeText() {
    char text[128];
    const int n = GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, text, sizeof text);
    return n > 0 ? std::string(text, n - 1) : std::string();
}

} // namespace kardiv
