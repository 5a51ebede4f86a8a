/*
 * Counts unit records into a BatchSummary and prints it as terminal tables or one JSON object.
 * SummariseUnits goes through the units once, tallying them whole and by group and collecting
 * those with a readable time; it then makes a separate pass for each optional text and hands the
 * timed units to FillPace, which needs them complete to choose a step. Both writers take the
 * finished summary and change nothing in it. Times are milliseconds since 1970 throughout, and
 * text becomes such a number in ParseRecordTime alone.
 */
#include "batch_summary.h"

#include "settings_json.h"
#include "terminal_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ostream>

namespace kardiv {
namespace {

constexpr std::int64_t MinuteMs = 60'000;
constexpr std::int64_t HourMs = 60 * MinuteMs;
constexpr std::int64_t DayMs = 24 * HourMs;
// The widest name column that keeps a table row within 79 columns.
constexpr std::size_t NameWidth = 36;

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(int y, int m, int d) {
    using namespace std::chrono;
    const year_month_day date{year{y}, month{static_cast<unsigned>(m)},
                              day{static_cast<unsigned>(d)}};
    // The month must be 1 to 12 for a defined result. A day past the month's end runs on into the
    // next month: 30 February 2026 comes out as 2 March.
    return sys_days{date}.time_since_epoch().count();
}

bool ReadNumber(std::string_view text, std::size_t at, std::size_t digits, int& value) {
    if (at + digits > text.size()) {
        return false;
    }
    const char* begin = text.data() + at;
    const auto [end, ec] = std::from_chars(begin, begin + digits, value);
    // The end check insists on the full field width: "1a" parses as 1 but stops one character
    // early and is refused. The value may have been overwritten even when this returns false.
    return ec == std::errc() && end == begin + digits;
}

void CountIn(std::vector<SummaryGroup>& groups, const std::string& name, UnitResult result) {
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const SummaryGroup& g) { return g.name == name; });
    if (group == groups.end()) {
        groups.push_back({name, {}});
        // push_back may move the storage, so the iterator is taken afresh instead of reusing the
        // one from the search.
        group = groups.end() - 1;
    }
    group->tally.Count(result);
}

// The smallest round step that cuts the span in at most 24.
std::int64_t StepFor(std::int64_t spanMs) {
    constexpr std::array<std::int64_t, 12> Minutes = {1,  2,   5,   10,  15,  30,
                                                      60, 120, 180, 360, 720, 1440};
    for (std::int64_t minutes : Minutes) {
        // A span of 175 minutes gives 35 at 5 minutes and 17 at 10, so the step is 10 minutes. The
        // quotient ignores where the first step begins: 12:00:45 to 12:24:15 gives 23 at one
        // minute, yet touches the 25 steps from 12:00 to 12:24.
        if (spanMs / (minutes * MinuteMs) < 24) {
            return minutes * MinuteMs;
        }
    }
    // Reached from a span of 24 days on. The added day keeps the quotient under 24: 30 days give
    // 2-day steps.
    const std::int64_t days = spanMs / (24 * DayMs) + 1;
    return days * DayMs;
}

// A unit's start and end on the batch's time, and whether it was done.
struct TimedUnit {
    std::int64_t start = 0;
    std::int64_t end = 0;
    bool done = false;
};

// Fills the step, pace, span and rate from the timed units, in whatever order they come. With no
// timed units the summary keeps its zeros and empty rate, and the minimum below is never taken of
// an empty range.
void FillPace(BatchSummary& s, std::span<const TimedUnit> units) {
    if (units.empty()) {
        return;
    }
    const auto byStart = [](const TimedUnit& a, const TimedUnit& b) { return a.start < b.start; };
    const std::int64_t lo = std::min_element(units.begin(), units.end(), byStart)->start;
    const std::int64_t hi = std::max_element(units.begin(), units.end(), byStart)->start;
    // The step comes from the starts alone, since units are counted by their start. It must be set
    // before stepOf is called, which divides by it.
    s.stepMs = StepFor(hi - lo);
    const auto stepOf = [&](std::int64_t t) {
        // Floor division: times before 1970 fall in the step below.
        return t / s.stepMs - (t % s.stepMs < 0 ? 1 : 0);
    };
    const std::int64_t firstStep = stepOf(lo);
    // Steps without a finished unit are added too, so the list has no gaps and a unit's index is
    // its step number less firstStep.
    for (std::int64_t step = firstStep; step <= stepOf(hi); ++step) {
        s.pace.push_back({step * s.stepMs, 0});
    }
    std::int64_t end = hi;
    int done = 0;
    for (const TimedUnit& u : units) {
        // A long unit may end after one that started later, so the latest end is sought over all
        // timed units, done or not.
        end = std::max(end, u.end);
        if (u.done) {
            ++done;
            ++s.pace[static_cast<std::size_t>(stepOf(u.start) - firstStep)].units;
        }
    }
    s.spanMs = end - lo;
    if (s.spanMs > 0) {
        // 30 units done over 45 minutes give 30 * 3,600,000 / 2,700,000 = 40 an hour. A zero span
        // leaves the rate unset rather than dividing by it.
        s.unitsPerHour = static_cast<double>(done) * HourMs / static_cast<double>(s.spanMs);
    }
}

// Units by one of their optional texts, those without it under NoReasonCode; none at all when no
// unit has it.
std::vector<SummaryGroup> ByOptional(std::span<const UnitRecord> units,
                                     std::string UnitRecord::*field) {
    std::vector<SummaryGroup> groups;
    if (std::any_of(units.begin(), units.end(),
                    [&](const UnitRecord& u) { return !(u.*field).empty(); })) {
        for (const UnitRecord& u : units) {
            const std::string& name = u.*field;
            CountIn(groups, name.empty() ? std::string(NoReasonCode) : name, u.result);
        }
    }
    return groups;
}

// The name in at most NameWidth characters, padded to width: cut and padded by characters, so
// that "Conceição" lines up and no character is cut in two.
std::string Cut(const std::string& name, std::size_t width = 0) {
    std::string shown = TerminalText(name.empty() ? "(empty)" : name);
    if (CharacterCount(shown) > NameWidth) {
        std::string kept;
        std::size_t characters = 0;
        for (const char c : shown) {
            // In UTF-8 a byte of the form 10xxxxxx continues a character; any other byte starts
            // one.
            const bool starts = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            // Stops at the start of the 34th character, so 33 whole characters and the three dots
            // make up NameWidth.
            if (starts && characters++ == NameWidth - 3) {
                break;
            }
            kept += c;
        }
        shown = kept + "...";
    }
    const std::size_t count = CharacterCount(shown);
    return shown + std::string(width > count ? width - count : 0, ' ');
}

std::string RateText(std::optional<double> rate) {
    if (!rate) {
        return "-";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", *rate);
    return text;
}

void WriteGroups(std::string_view heading, const std::vector<SummaryGroup>& groups,
                 std::ostream& out) {
    std::size_t width = heading.size();
    for (const SummaryGroup& g : groups) {
        // Measured on the cut name, so a long name widens the column to NameWidth at most.
        width = std::max(width, CharacterCount(Cut(g.name)));
    }
    // A name of NameWidth characters may take four bytes each.
    char line[4 * NameWidth + 64];
    // The precision passes the heading's length, because a string_view need not end in a null
    // character.
    std::snprintf(line, sizeof line, "%-*.*s  %5s  %4s  %6s  %11s  %7s", static_cast<int>(width),
                  static_cast<int>(heading.size()), heading.data(), "units", "done", "failed",
                  "interrupted", "skipped");
    out << '\n' << line << '\n';
    for (const SummaryGroup& g : groups) {
        const UnitTally& t = g.tally;
        // Cut pads the name because printf counts bytes, which would misalign accented letters.
        // The columns after the name take 43 characters, which with 36 for the name makes 79; a
        // count too long for its column pushes the row wider.
        std::snprintf(line, sizeof line, "%s  %5d  %4d  %6d  %11d  %7d", Cut(g.name, width).c_str(),
                      t.Total(), t.done, t.failed, t.interrupted, t.skipped);
        out << line << '\n';
    }
}

void WriteGroupsJson(std::string_view key, const std::vector<SummaryGroup>& groups,
                     std::ostream& out) {
    // The comma comes first, so a member must already have been written to the object. The key
    // goes out unescaped and has to be a plain literal.
    out << ",\"" << key << "\":[";
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const UnitTally& t = groups[i].tally;
        out << (i ? "," : "") << "{\"name\":" << JsonString(groups[i].name)
            << ",\"units\":" << t.Total() << ",\"done\":" << t.done << ",\"failed\":" << t.failed
            << ",\"interrupted\":" << t.interrupted << ",\"skipped\":" << t.skipped
            << ",\"unknown\":" << t.unknown << '}';
    }
    out << ']';
}

} // namespace

std::optional<std::int64_t> ParseRecordTime(std::string_view text) {
    int y, mo, d, h, mi, sec, ms = 0;
    // The length test comes first and guards the fixed positions read after it.
    if (text.size() < 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || !ReadNumber(text, 0, 4, y) ||
        !ReadNumber(text, 5, 2, mo) || !ReadNumber(text, 8, 2, d) || !ReadNumber(text, 11, 2, h) ||
        !ReadNumber(text, 14, 2, mi) || !ReadNumber(text, 17, 2, sec)) {
        return std::nullopt;
    }
    std::string_view rest = text.substr(19);
    // A fraction counts with exactly three digits. With two or four, something other than "Z" is
    // left in the rest and the whole text is refused, as is a zone offset such as "+01:00".
    if (rest.starts_with('.') && ReadNumber(rest, 1, 3, ms)) {
        rest.remove_prefix(4);
    }
    // Second 60 is let through for leap seconds and lands on the first second of the next minute.
    if (!(rest.empty() || rest == "Z") || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 ||
        mi > 59 || sec > 60) {
        return std::nullopt;
    }
    // "1970-01-02T01:02:03.004Z" is 1 day, so 25 hours, 1,502 minutes and 90,120,000 ms, then
    // 3,000 and 4 more: 90,123,004.
    return ((DaysFromCivil(y, mo, d) * 24 + h) * 60 + mi) * MinuteMs + sec * 1000LL + ms;
}

std::string SpanText(std::int64_t ms) {
    if (ms < MinuteMs) {
        return DurationText(ms);
    }
    // Remainders are dropped, not rounded: 3,599,999 ms reads "59 min 59 s".
    const std::int64_t seconds = ms / 1000;
    if (ms < HourMs) {
        return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
    }
    return std::to_string(seconds / 3600) + " h " + std::to_string(seconds / 60 % 60) + " min";
}

std::string StepLabel(std::int64_t ms, StepForm form) {
    // Rounded down so that inDay is never negative: -60,000 gives day -1 and 86,340,000 ms within
    // it, which is 23:59 on 31 December 1969.
    const std::int64_t days = ms / DayMs - (ms % DayMs < 0 ? 1 : 0);
    const std::int64_t inDay = ms - days * DayMs;
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
    const int day = static_cast<int>(static_cast<unsigned>(date.day()));
    const int month = static_cast<int>(static_cast<unsigned>(date.month()));
    const long long year = static_cast<int>(date.year());
    const int hour = static_cast<int>(inDay / HourMs);
    const int minute = static_cast<int>(inDay % HourMs / MinuteMs);
    char text[48];
    switch (form) {
    case StepForm::Time:
        std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
        break;
    case StepForm::DayAndTime:
        std::snprintf(text, sizeof text, "%02d-%02d %02d:%02d", month, day, hour, minute);
        break;
    case StepForm::Full:
        std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02dZ", year, month, day, hour,
                      minute);
        break;
    }
    return text;
}

BatchSummary SummariseUnits(std::span<const UnitRecord> units) {
    BatchSummary s;
    std::vector<TimedUnit> timed;
    std::optional<std::int64_t> first, last;
    for (const UnitRecord& u : units) {
        s.tally.Count(u.result);
        CountIn(s.byStation, StationOf(u), u.result);
        CountIn(s.byModel, u.model, u.result);
        CountIn(s.byScript, u.script, u.result);
        if (u.result != UnitResult::Done) {
            CountIn(s.byReason, u.reasonCode.empty() ? std::string(NoReasonCode) : u.reasonCode,
                    u.result);
        }
        if (const auto t = ParseRecordTime(u.time)) {
            timed.push_back(
                {*t, *t + std::max<std::int64_t>(u.durationMs, 0), u.result == UnitResult::Done});
            // The record's own text is kept beside the parsed time, and the first of several equal
            // times stays.
            if (!first || *t < *first) {
                first = *t;
                s.first = u.time;
            }
            if (!last || *t > *last) {
                last = *t;
                s.last = u.time;
            }
        }
    }
    s.bySlot = ByOptional(units, &UnitRecord::slot);
    s.byLot = ByOptional(units, &UnitRecord::lot);
    s.byOperator = ByOptional(units, &UnitRecord::operatorName);
    FillPace(s, timed);
    return s;
}

void WriteSummaryText(const BatchSummary& s, std::ostream& out) {
    out << s.tally.Total() << " units: " << s.tally.Text() << '\n';
    // An empty first text means that no unit had a readable time, so the span and rate have
    // nothing to show.
    if (!s.first.empty()) {
        out << "first " << TerminalText(s.first) << ", last " << TerminalText(s.last) << "\n"
            << RateText(s.unitsPerHour) << " units done per hour over " << SpanText(s.spanMs)
            << "\n";
    }
    if (s.tally.Total() == 0) {
        return;
    }
    WriteGroups("station", s.byStation, out);
    WriteGroups("model", s.byModel, out);
    WriteGroups("script", s.byScript, out);
    if (!s.bySlot.empty()) {
        WriteGroups("slot", s.bySlot, out);
    }
    if (!s.byLot.empty()) {
        WriteGroups("lot", s.byLot, out);
    }
    if (!s.byOperator.empty()) {
        WriteGroups("operator", s.byOperator, out);
    }
    if (!s.byReason.empty()) {
        WriteGroups("reason code", s.byReason, out);
    }
}

void WriteSummaryJson(const BatchSummary& s, std::ostream& out) {
    const UnitTally& t = s.tally;
    out << "{\"units\":" << t.Total() << ",\"done\":" << t.done << ",\"failed\":" << t.failed
        << ",\"interrupted\":" << t.interrupted << ",\"skipped\":" << t.skipped
        << ",\"unknown\":" << t.unknown << ",\"first\":" << JsonString(s.first)
        << ",\"last\":" << JsonString(s.last) << ",\"unitsPerHour\":";
    // RateText gives "-" for a missing rate, which is not valid JSON, so null is written here
    // instead.
    if (s.unitsPerHour) {
        out << RateText(s.unitsPerHour);
    } else {
        out << "null";
    }
    // Unlike the text tables, groups with no entries are still written, as empty arrays, so the
    // keys are the same for every batch.
    WriteGroupsJson("byStation", s.byStation, out);
    WriteGroupsJson("byModel", s.byModel, out);
    WriteGroupsJson("byScript", s.byScript, out);
    WriteGroupsJson("byReason", s.byReason, out);
    WriteGroupsJson("bySlot", s.bySlot, out);
    WriteGroupsJson("byLot", s.byLot, out);
    WriteGroupsJson("byOperator", s.byOperator, out);
    // Steps are whole minutes, so the division loses nothing; it gives 0 when no unit had a
    // readable time.
    out << ",\"stepMinutes\":" << s.stepMs / MinuteMs << ",\"pace\":[";
    for (std::size_t i = 0; i < s.pace.size(); ++i) {
        out << (i ? "," : "")
            << "{\"from\":" << JsonString(StepLabel(s.pace[i].startMs, StepForm::Full))
            << ",\"units\":" << s.pace[i].units << '}';
    }
    out << "],\"spanMs\":" << s.spanMs << "}\n";
}

} // namespace kardiv
