// A record's units counted for a report: by how they ended, by a column's names, and over time.
// A record that can count in its own queries does (a million distinct names would not fit in
// the report's memory); the units of any other are visited once and counted here.
#pragma once

#include "unit_record.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kardiv {

// The name of the group of units without a reason code (rows of older stations have the text
// alone) and of units without a slot, a lot or an operator.
inline constexpr std::string_view NoGroupName = "(none)";

enum class UnitGrouping {
    Station, // StationOf the unit
    Model,
    Script,
    Reason, // units not done, by reason code
    Slot,   // by slot label
    Lot,
    Operator
};

// How many units ended each way, indexed by UnitResult.
using ResultCounts = std::array<std::int64_t, 5>;

// The units a report takes; each part left empty takes every unit.
struct UnitFilter {
    // From sinceMs on, before untilMs (since 1970, UTC): only units whose time reads.
    std::optional<std::int64_t> sinceMs{};
    std::optional<std::int64_t> untilMs{};
    std::optional<std::string> station{}; // StationOf the unit
    std::optional<std::string> script{};
    std::optional<std::string> lot{};
};

// The station that wrote the unit: the record's station column, or its host where the record
// has none (SQLite records of older versions).
std::string StationOf(const UnitRecord& u);
bool Matches(const UnitFilter& filter, const UnitRecord& u);
// Whether the serial number is the reader's own: one the system made of its socket, shared by
// every reader that comes there, names none (rows of older stations say nothing: their own).
bool NamesItsReader(const UnitRecord& u);
// The name of the unit's group; a done unit has no reason group (the name is then empty).
std::string GroupName(const UnitRecord& u, UnitGrouping by);

struct UnitTimes {
    ResultCounts results{};
    // Of the units whose time reads: the earliest and the latest start, each with the time as
    // the first unit of that start recorded it, and the latest end (start and duration).
    std::optional<std::int64_t> firstMs;
    std::optional<std::int64_t> lastMs;
    std::string first;
    std::string last;
    std::int64_t endMs = 0;
    // Whether any unit has a slot label, a lot, an operator.
    bool slots = false;
    bool lots = false;
    bool operators = false;
};

// The unit counted in the times: its result, its slot, its start and end.
void CountTime(UnitTimes& times, const UnitRecord& u);

using GroupVisitor = std::function<void(const std::string& name, const ResultCounts& counts)>;
using StepVisitor = std::function<void(std::int64_t step, std::int64_t done)>;

class UnitCounts {
public:
    virtual ~UnitCounts() = default;
    virtual UnitTimes Times() const = 0;
    // Each group in the order of its first unit; may be visited again.
    virtual void VisitGroups(UnitGrouping by, const GroupVisitor& visit) const = 0;
    // The units done whose time reads, by start in steps of stepMs from originMs (no later than
    // the first), each step by its number from 0; a step may be visited more than once, its
    // counts then add up.
    virtual void VisitSteps(std::int64_t originMs, std::int64_t stepMs,
                            const StepVisitor& visit) const = 0;
};

// Units counted as they are given, one at a time.
class CountedUnits : public UnitCounts {
public:
    void Add(const UnitRecord& u);

    UnitTimes Times() const override { return times_; }
    void VisitGroups(UnitGrouping by, const GroupVisitor& visit) const override;
    void VisitSteps(std::int64_t originMs, std::int64_t stepMs,
                    const StepVisitor& visit) const override;

private:
    struct Groups {
        std::unordered_map<std::string, std::size_t> index;
        std::vector<std::pair<std::string, ResultCounts>> list;
    };
    static constexpr std::size_t GroupingCount = 7;

    UnitTimes times_;
    std::array<Groups, GroupingCount> groups_;
    std::vector<std::int64_t> doneStarts_;
};

} // namespace kardiv
