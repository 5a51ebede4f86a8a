#include "batch_summary.h"

#include "json_text.h"
#include "terminal_text.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <ostream>

namespace kardiv {
namespace {

constexpr std::int64_t MinuteMs = 60'000;
constexpr std::int64_t HourMs = 60 * MinuteMs;
constexpr std::int64_t DayMs = 24 * HourMs;
// The widest name column that keeps a table row within 79 columns.
constexpr std::size_t NameWidth = 36;

UnitTally TallyOf(const ResultCounts& counts) {
    UnitTally t;
    t.done = static_cast<int>(counts[static_cast<std::size_t>(UnitResult::Done)]);
    t.failed = static_cast<int>(counts[static_cast<std::size_t>(UnitResult::Failed)]);
    t.interrupted = static_cast<int>(counts[static_cast<std::size_t>(UnitResult::Interrupted)]);
    t.skipped = static_cast<int>(counts[static_cast<std::size_t>(UnitResult::Skipped)]);
    t.unknown = static_cast<int>(counts[static_cast<std::size_t>(UnitResult::Unknown)]);
    return t;
}

// The smallest round step that cuts the span in at most 24.
std::int64_t StepFor(std::int64_t spanMs) {
    constexpr std::array<std::int64_t, 12> Minutes = {1,  2,   5,   10,  15,  30,
                                                      60, 120, 180, 360, 720, 1440};
    for (std::int64_t minutes : Minutes) {
        if (spanMs / (minutes * MinuteMs) < 24) {
            return minutes * MinuteMs;
        }
    }
    const std::int64_t days = spanMs / (24 * DayMs) + 1;
    return days * DayMs;
}

void FillPace(BatchSummary& s, const UnitTimes& times) {
    if (!times.firstMs) {
        return;
    }
    const std::int64_t lo = *times.firstMs;
    const std::int64_t hi = *times.lastMs;
    s.stepMs = StepFor(hi - lo);
    const auto stepOf = [&](std::int64_t t) {
        // Floor division: times before 1970 fall in the step below.
        return t / s.stepMs - (t % s.stepMs < 0 ? 1 : 0);
    };
    const std::int64_t firstStep = stepOf(lo);
    for (std::int64_t step = firstStep; step <= stepOf(hi); ++step) {
        s.pace.push_back({step * s.stepMs, 0});
    }
    std::int64_t done = 0;
    s.counts->VisitSteps(firstStep * s.stepMs, s.stepMs, [&](std::int64_t step, std::int64_t n) {
        s.pace[static_cast<std::size_t>(step)].units += static_cast<int>(n);
        done += n;
    });
    constexpr std::int64_t Longest = std::numeric_limits<std::int64_t>::max();
    s.spanMs = lo < 0 && times.endMs > Longest + lo ? Longest : times.endMs - lo;
    if (s.spanMs > 0) {
        s.unitsPerHour = static_cast<double>(done) * HourMs / static_cast<double>(s.spanMs);
    }
}

// The name in at most NameWidth characters, padded to width: cut and padded by characters, so
// that "Conceição" lines up and no character is cut in two.
std::string Cut(const std::string& name, std::size_t width = 0) {
    std::string shown = TerminalText(name.empty() ? "(empty)" : name);
    if (CharacterCount(shown) > NameWidth) {
        std::string kept;
        std::size_t characters = 0;
        for (const char c : shown) {
            const bool starts = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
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

void WriteGroups(std::string_view heading, const BatchSummary& s, UnitGrouping by,
                 std::ostream& out) {
    std::size_t width = heading.size();
    s.VisitGroups(
        by, [&](const SummaryGroup& g) { width = std::max(width, CharacterCount(Cut(g.name))); });
    // A name of NameWidth characters may take four bytes each.
    char line[4 * NameWidth + 64];
    std::snprintf(line, sizeof line, "%-*.*s  %5s  %4s  %6s  %11s  %7s", static_cast<int>(width),
                  static_cast<int>(heading.size()), heading.data(), "units", "done", "failed",
                  "interrupted", "skipped");
    out << '\n' << line << '\n';
    s.VisitGroups(by, [&](const SummaryGroup& g) {
        const UnitTally& t = g.tally;
        std::snprintf(line, sizeof line, "%s  %5d  %4d  %6d  %11d  %7d", Cut(g.name, width).c_str(),
                      t.Total(), t.done, t.failed, t.interrupted, t.skipped);
        out << line << '\n';
    });
}

// A group's tallies; the slots, lots and operators only of a record that has them.
JsonValue GroupsJson(const BatchSummary& s, UnitGrouping by) {
    JsonValue groups = JsonValue::array();
    const bool optional =
        by == UnitGrouping::Slot || by == UnitGrouping::Lot || by == UnitGrouping::Operator;
    if (optional && !(by == UnitGrouping::Slot  ? s.slots
                      : by == UnitGrouping::Lot ? s.lots
                                                : s.operators)) {
        return groups;
    }
    s.VisitGroups(by, [&](const SummaryGroup& g) {
        const UnitTally& t = g.tally;
        groups.push_back({{"name", g.name},
                          {"units", t.Total()},
                          {"done", t.done},
                          {"failed", t.failed},
                          {"interrupted", t.interrupted},
                          {"skipped", t.skipped},
                          {"unknown", t.unknown}});
    });
    return groups;
}

} // namespace

std::string SpanText(std::int64_t ms) {
    if (ms < MinuteMs) {
        return DurationText(ms);
    }
    const std::int64_t seconds = ms / 1000;
    if (ms < HourMs) {
        return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
    }
    return std::to_string(seconds / 3600) + " h " + std::to_string(seconds / 60 % 60) + " min";
}

std::string StepLabel(std::int64_t ms, StepForm form) {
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

void BatchSummary::VisitGroups(UnitGrouping by,
                               const std::function<void(const SummaryGroup&)>& visit) const {
    counts->VisitGroups(by, [&](const std::string& name, const ResultCounts& c) {
        visit({name, TallyOf(c)});
    });
}

BatchSummary Summarise(std::shared_ptr<const UnitCounts> counts) {
    BatchSummary s;
    const UnitTimes times = counts->Times();
    s.counts = std::move(counts);
    s.tally = TallyOf(times.results);
    s.first = times.first;
    s.last = times.last;
    s.slots = times.slots;
    s.lots = times.lots;
    s.operators = times.operators;
    FillPace(s, times);
    return s;
}

BatchSummary SummariseUnits(std::span<const UnitRecord> units) {
    auto counts = std::make_shared<CountedUnits>();
    for (const UnitRecord& u : units) {
        counts->Add(u);
    }
    return Summarise(std::move(counts));
}

void WriteSummaryText(const BatchSummary& s, std::ostream& out) {
    out << s.tally.Total() << " units: " << s.tally.Text() << '\n';
    if (!s.first.empty()) {
        out << "first " << TerminalText(s.first) << ", last " << TerminalText(s.last) << "\n"
            << RateText(s.unitsPerHour) << " units done per hour over " << SpanText(s.spanMs)
            << "\n";
    }
    if (s.tally.Total() == 0) {
        return;
    }
    WriteGroups("station", s, UnitGrouping::Station, out);
    WriteGroups("model", s, UnitGrouping::Model, out);
    WriteGroups("script", s, UnitGrouping::Script, out);
    if (s.slots) {
        WriteGroups("slot", s, UnitGrouping::Slot, out);
    }
    if (s.lots) {
        WriteGroups("lot", s, UnitGrouping::Lot, out);
    }
    if (s.operators) {
        WriteGroups("operator", s, UnitGrouping::Operator, out);
    }
    if (s.tally.done < s.tally.Total()) {
        WriteGroups("reason code", s, UnitGrouping::Reason, out);
    }
}

void WriteSummaryJson(const BatchSummary& s, std::ostream& out) {
    const UnitTally& t = s.tally;
    JsonValue json = {
        {"units", t.Total()},
        {"done", t.done},
        {"failed", t.failed},
        {"interrupted", t.interrupted},
        {"skipped", t.skipped},
        {"unknown", t.unknown},
        {"first", s.first},
        {"last", s.last},
        // The rate as the text summary rounds it.
        {"unitsPerHour", s.unitsPerHour
                             ? JsonValue(std::strtod(RateText(s.unitsPerHour).c_str(), nullptr))
                             : JsonValue()},
        {"byStation", GroupsJson(s, UnitGrouping::Station)},
        {"byModel", GroupsJson(s, UnitGrouping::Model)},
        {"byScript", GroupsJson(s, UnitGrouping::Script)},
        {"byReason", GroupsJson(s, UnitGrouping::Reason)},
        {"bySlot", GroupsJson(s, UnitGrouping::Slot)},
        {"byLot", GroupsJson(s, UnitGrouping::Lot)},
        {"byOperator", GroupsJson(s, UnitGrouping::Operator)},
        {"stepMinutes", s.stepMs / MinuteMs}};
    JsonValue pace = JsonValue::array();
    for (const PaceStep& step : s.pace) {
        pace.push_back({{"from", StepLabel(step.startMs, StepForm::Full)}, {"units", step.units}});
    }
    json["pace"] = pace;
    json["spanMs"] = s.spanMs;
    out << JsonText(json) << '\n';
}

} // namespace kardiv
