// The times that bound a report to a shift, as people type them, and as the report shows them.
#pragma once

#include "unit_counts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kardiv {

// The forms --since and --until take, for their messages and help.
inline constexpr std::string_view ShiftTimeForms =
    "an ISO 8601 date or date-time: 2026-12-14, 2026-12-14T06:00 or 2026-12-14T06:00:30 (local "
    "time), 2026-12-14T09:00Z or 2026-12-14T06:00-03:00 (with its zone)";

enum class DayBound {
    Start, // a date alone is the day's first moment (--since)
    End    // a date alone takes the whole day: the next day's first moment (--until)
};

// "2026-12-14", "2026-12-14T06:00[:30[.250]]" with "Z", "+01:00", "-0300" or "+01" after it or
// none (local time); a space may stand for the T. Milliseconds since 1970 (UTC); none for any
// other text or a date that does not exist.
std::optional<std::int64_t> ParseShiftTime(std::string_view text, DayBound bound);

// "2026-12-14 06:00:00 -03": the moment in the local time, with the zone's name; or as the
// strftime format has it.
std::string LocalTimeText(std::int64_t ms, const char* format = "%Y-%m-%d %H:%M:%S %Z");

// A time as the record holds it shown as LocalTimeText; one that does not read, as it is.
std::string LocalRecordTime(const std::string& recorded);

// "units of station linha-2 and script loja.tvk from 2026-12-14 06:00:00 -03 until ...": the
// units a filter takes, for people; empty for a filter that takes every unit.
std::string FilterText(const UnitFilter& filter);

} // namespace kardiv
