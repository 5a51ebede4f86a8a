/*
 * Turns a typed date or date-time into milliseconds since 1970, and such milliseconds back into
 * local text. ParseShiftTime eats the text from the front with TakeNumber and Take, which shorten
 * the view only when they succeed, so what is left decides the next step: nothing left means local
 * time, anything else must be a whole zone. FilterText builds its description on the same local
 * text.
 */
#include "shift_time.h"

#include "record_time.h"

#include <charconv>
#include <chrono>
#include <ctime>

namespace kardiv {
namespace {

// The digits at the front of the text, taken off it.
bool TakeNumber(std::string_view& text, std::size_t digits, int& value) {
    if (text.size() < digits) {
        return false;
    }
    const char* begin = text.data();
    const auto [end, ec] = std::from_chars(begin, begin + digits, value);
    // from_chars reads a minus sign and stops early at a non-digit, so both are ruled out here:
    // "-300" is no four-digit number, and "1:" no two-digit one.
    if (ec != std::errc() || end != begin + digits || *begin == '-' || *begin == '+') {
        return false;
    }
    text.remove_prefix(digits);
    return true;
}

bool Take(std::string_view& text, std::string_view chars) {
    if (text.empty() || chars.find(text.front()) == std::string_view::npos) {
        return false;
    }
    text.remove_prefix(1);
    return true;
}

// The zone's offset from UTC in minutes, east positive; the text must end with it.
std::optional<int> ReadZone(std::string_view text) {
    if (text == "Z" || text == "z") {
        return 0;
    }
    // Read before Take removes the sign from the text.
    const bool west = !text.empty() && text.front() == '-';
    int hours = 0, minutes = 0;
    if (!Take(text, "+-") || !TakeNumber(text, 2, hours)) {
        return std::nullopt;
    }
    Take(text, ":");
    if (!text.empty() && !TakeNumber(text, 2, minutes)) {
        return std::nullopt;
    }
    if (!text.empty() || hours > 23 || minutes > 59) {
        return std::nullopt;
    }
    // "-0300" gives -(3 * 60 + 0) = -180.
    return (west ? -1 : 1) * (hours * 60 + minutes);
}

// Seconds since 1970 of a local date and time, as the system's zone rules have it.
std::int64_t LocalSeconds(const std::chrono::year_month_day& date, int h, int m, int s) {
    std::tm local{};
    local.tm_year = static_cast<int>(date.year()) - 1900;
    local.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    local.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    local.tm_hour = h;
    local.tm_min = m;
    local.tm_sec = s;
    // A negative value lets mktime find out whether summer time holds at that moment.
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}

} // namespace

std::optional<std::int64_t> ParseShiftTime(std::string_view text, DayBound bound) {
    using namespace std::chrono;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    if (!TakeNumber(text, 4, y) || !Take(text, "-") || !TakeNumber(text, 2, mo) ||
        !Take(text, "-") || !TakeNumber(text, 2, d)) {
        return std::nullopt;
    }
    year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    if (!date.ok()) {
        return std::nullopt;
    }
    if (text.empty()) {
        // The next calendar day, not 24 hours more, so that a day on which the clocks change is
        // still taken whole. Going through sys_days carries over month and year: 2026-12-31
        // becomes 2027-01-01.
        if (bound == DayBound::End) {
            date = year_month_day{sys_days{date} + days{1}};
        }
        return LocalSeconds(date, 0, 0, 0) * 1000;
    }
    if (!Take(text, "T ") || !TakeNumber(text, 2, h) || !Take(text, ":") ||
        !TakeNumber(text, 2, mi)) {
        return std::nullopt;
    }
    if (Take(text, ":")) {
        if (!TakeNumber(text, 2, s)) {
            return std::nullopt;
        }
        if (Take(text, ".")) {
            // Milliseconds: the first three digits of the fraction, at least one there.
            std::size_t digits = 0;
            while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
                // Digits after the third are passed over, not rounded: ".1239" gives 123.
                ms = digits < 3 ? ms * 10 + (text[digits] - '0') : ms;
                ++digits;
            }
            if (digits == 0) {
                return std::nullopt;
            }
            // A short fraction is filled up to milliseconds: ".25" is read as 25 and becomes 250.
            for (std::size_t scale = digits; scale < 3; ++scale) {
                ms *= 10;
            }
            text.remove_prefix(digits);
        }
    }
    // Must come before LocalSeconds, as mktime would accept 25:00 and turn it into 01:00 of the
    // next day.
    if (h > 23 || mi > 59 || s > 59) {
        return std::nullopt;
    }
    if (text.empty()) {
        return LocalSeconds(date, h, mi, s) * 1000 + ms;
    }
    const std::optional<int> zone = ReadZone(text);
    if (!zone) {
        return std::nullopt;
    }
    // The offset is taken away to reach UTC: 06:00-03:00 has a zone of -180 minutes, so three
    // hours are added and it is 09:00Z.
    const std::int64_t seconds = sys_days{date}.time_since_epoch().count() * 86'400LL + h * 3600LL +
                                 mi * 60LL + s - *zone * 60LL;
    return seconds * 1000 + ms;
}

std::string LocalTimeText(std::int64_t ms, const char* format) {
    // Rounds down also before 1970, where division alone rounds towards zero: -1 ms belongs to
    // second -1, not to second 0.
    const auto seconds = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    const std::tm* local = std::localtime(&seconds);
    char text[96];
    // strftime returns 0 when the text does not fit the buffer, whose content is then not to be
    // used.
    if (!local || std::strftime(text, sizeof text, format, local) == 0) {
        return "?";
    }
    return text;
}

std::string LocalRecordTime(const std::string& recorded) {
    const std::optional<std::int64_t> ms = ParseRecordTime(recorded);
    return ms ? LocalTimeText(*ms) : recorded;
}

std::string FilterText(const UnitFilter& filter) {
    std::string text;
    if (filter.station) {
        text += " of station " + *filter.station;
    }
    if (filter.script) {
        // The first of station, script and lot is led by "of" and the later ones by "and": a
        // station and a lot give "units of station linha-2 and lot L-12".
        text += (filter.station ? " and" : " of") + std::string(" script ") + *filter.script;
    }
    if (filter.lot) {
        text +=
            (filter.station || filter.script ? " and" : " of") + std::string(" lot ") + *filter.lot;
    }
    if (filter.sinceMs) {
        text += " from " + LocalTimeText(*filter.sinceMs);
    }
    if (filter.untilMs) {
        text += " until " + LocalTimeText(*filter.untilMs);
    }
    return text.empty() ? text : "units" + text;
}

} // namespace kardiv
