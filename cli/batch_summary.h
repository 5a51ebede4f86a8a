// A batch of the station's record counted for people: units by how they ended, grouped by
// station, model, script, slot, lot, operator and reason, and the pace of the line over the batch's
// time.
#pragma once

#include "unit_record.h"
#include "unit_report.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kardiv {

// The name rows of older stations carry in the reason code column (they have the text alone),
// and units without a slot in the slot column.
inline constexpr std::string_view NoReasonCode = "(none)";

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
    // Each list in order of first appearance. A unit's station is StationOf it.
    std::vector<SummaryGroup> byStation;
    std::vector<SummaryGroup> byModel;
    std::vector<SummaryGroup> byScript;
    // Units that were not done, by reason code; a row without a code counts under NoReasonCode.
    std::vector<SummaryGroup> byReason;
    // Units by their slot's label, a unit without one under NoReasonCode; none at all when no
    // unit has a label.
    std::vector<SummaryGroup> bySlot;
    // Units by lot and by operator in the same way: none when no unit has one.
    std::vector<SummaryGroup> byLot;
    std::vector<SummaryGroup> byOperator;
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
};

// "1.43 s" under a minute, "12 min 5 s" under an hour, "2 h 55 min" from an hour on.
std::string SpanText(std::int64_t ms);

// "2026-12-14T14:30:05.123Z" (the seconds' fraction and the Z optional) as milliseconds since
// 1970; none for any other text.
std::optional<std::int64_t> ParseRecordTime(std::string_view text);
enum class StepForm {
    Time,       // "14:30"
    DayAndTime, // "12-14 14:30"
    Full        // "2026-12-14T14:30Z"
};
// A time in milliseconds since 1970 (UTC), to the minute.
std::string StepLabel(std::int64_t ms, StepForm form);

BatchSummary SummariseUnits(std::span<const UnitRecord> units);

// Aligned tables for a terminal, at most 79 columns wide (longer names are cut with "...").
void WriteSummaryText(const BatchSummary& summary, std::ostream& out);
// The same as one JSON object on one line.
void WriteSummaryJson(const BatchSummary& summary, std::ostream& out);

} // namespace kardiv
