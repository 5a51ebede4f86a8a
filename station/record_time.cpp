/*
 * Reads a record's timestamp by fixed character positions and turns it into milliseconds since
 * 1970, or nothing when the shape or a range is wrong.
 */
#include "record_time.h"

#include <charconv>
#include <chrono>

namespace kardiv {
namespace {

constexpr std::int64_t MinuteMs = 60'000;

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(int y, int m, int d) {
    using namespace std::chrono;
    const year_month_day date{year{y}, month{static_cast<unsigned>(m)},
                              day{static_cast<unsigned>(d)}};
    return sys_days{date}.time_since_epoch().count();
}

bool ReadNumber(std::string_view text, std::size_t at, std::size_t digits, int& value) {
    if (at + digits > text.size()) {
        return false;
    }
    const char* begin = text.data() + at;
    const auto [end, ec] = std::from_chars(begin, begin + digits, value);
    // All the digits asked for must be consumed, so "1x" is refused as a two-digit number.
    return ec == std::errc() && end == begin + digits;
}

} // namespace

std::optional<std::int64_t> ParseRecordTime(std::string_view text) {
    int y, mo, d, h, mi, sec, ms = 0;
    // The length is tested first, so the fixed positions after it are within the text.
    if (text.size() < 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || !ReadNumber(text, 0, 4, y) ||
        !ReadNumber(text, 5, 2, mo) || !ReadNumber(text, 8, 2, d) || !ReadNumber(text, 11, 2, h) ||
        !ReadNumber(text, 14, 2, mi) || !ReadNumber(text, 17, 2, sec)) {
        return std::nullopt;
    }
    std::string_view rest = text.substr(19);
    // Exactly three digits are taken; ".1234" leaves a "4" behind, which the next test refuses.
    if (rest.starts_with('.') && ReadNumber(rest, 1, 3, ms)) {
        rest.remove_prefix(4);
    }
    if (!(rest.empty() || rest == "Z") || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 ||
        mi > 59 || sec > 60) {
        return std::nullopt;
    }
    // For 1970-01-02T00:01:05.250Z, one day and one minute make 1441 minutes, or 86460000 ms; 5000
    // and 250 are added for 86465250.
    return ((DaysFromCivil(y, mo, d) * 24 + h) * 60 + mi) * MinuteMs + sec * 1000LL + ms;
}

} // namespace kardiv
