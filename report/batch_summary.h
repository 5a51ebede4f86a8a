// A batch of the station's record counted for people: units by how they ended, grouped by
// station, model, script, slot, lot, operator and reason, and the pace of the line over the batch's
// time.
#pragma once

#include "record_time.h"
#include "unit_counts.h"
#include "unit_record.h"
#include "unit_report.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kardiv {

// The name rows of older stations carry in the reason code column (they have the text alone),
// and units without a slot in the slot column.
inline constexpr std::string_view NoReasonCode = NoGroupName;

struct SummaryGroup {
    std::string name; // as recorded; control bytes are left to the writer
    UnitTally tally;
};

// Units done in one stretch of the batch's time (by their start).
struct PaceStep {
    std::int64_t startMs = 0; // since 1970, UTC
    int units = 0;
};

struct BatchSummary {
    UnitTally tally;
    std::string first; // the earliest and latest time as recorded; empty without a readable time
    std::string last;
    // The time the station was taking readers: from the first unit's start to the end of the
    // last one to end (its time and duration); 0 without a readable time.
    std::int64_t spanMs = 0;
    // Units done (the line's output: not the failed, interrupted or skipped ones) over the span;
    // none when the span is 0.
    std::optional<double> unitsPerHour;
    // The batch's time cut in equal steps (a minute or more, at most about 24 of them), from the
    // step holding the first unit to the one holding the last; units without a readable time
    // are in no step.
    std::int64_t stepMs = 0;
    std::vector<PaceStep> pace;
    // Whether any unit has a slot label, a lot, an operator: without one there are no groups of
    // it.
    bool slots = false;
    bool lots = false;
    bool operators = false;
    // Where the groups are read from, each time they are visited: a record's million names
    // are never all in memory.
    std::shared_ptr<const UnitCounts> counts;

    // The groups by station (StationOf a unit), model, script, reason code (units that were not
    // done; a row without a code counts under NoReasonCode), or slot label, lot or operator (a
    // unit without one under NoReasonCode; none at all when no unit has one), each in order of
    // first appearance.
    void VisitGroups(UnitGrouping by, const std::function<void(const SummaryGroup&)>& visit) const;
};

// "1.43 s" under a minute, "12 min 5 s" under an hour, "2 h 55 min" from an hour on.
std::string SpanText(std::int64_t ms);

enum class StepForm {
    Time,       // "14:30"
    DayAndTime, // "12-14 14:30"
    Full        // "2026-12-14T14:30Z"
};
// A time in milliseconds since 1970 (UTC), to the minute.
std::string StepLabel(std::int64_t ms, StepForm form);

BatchSummary Summarise(std::shared_ptr<const UnitCounts> counts);
// The units counted in memory.
BatchSummary SummariseUnits(std::span<const UnitRecord> units);

// Aligned tables for a terminal, at most 79 columns wide (longer names are cut with "...").
void WriteSummaryText(const BatchSummary& summary, std::ostream& out);
// The same as one JSON object on one line.
void WriteSummaryJson(const BatchSummary& summary, std::ostream& out);

} // namespace kardiv
