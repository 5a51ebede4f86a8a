/*
 * Decides which units a filter lets through, names the group a unit falls in, and tallies units
 * one at a time into totals, time span, groups and start times. The UnitStore methods here all
 * rest on VisitUnits: they hand it the filter and gather what it passes to their callback. Counts
 * feeds each unit to CountedUnits::Add, and the Visit methods of CountedUnits then read back what
 * Add gathered.
 */
#include "unit_counts.h"

#include "record_time.h"
#include "unit_store.h"

#include <algorithm>
#include <limits>

namespace kardiv {

std::string StationOf(const UnitRecord& u) {
    return u.station.empty() ? u.host : u.station;
}

// A part of the filter that is not set lets every unit through. One set to an empty text is still
// compared, so an empty lot picks the units without a lot.
bool Matches(const UnitFilter& filter, const UnitRecord& u) {
    if ((filter.station && StationOf(u) != *filter.station) ||
        (filter.script && u.script != *filter.script) || (filter.lot && u.lot != *filter.lot)) {
        return false;
    }
    if (!filter.sinceMs && !filter.untilMs) {
        return true;
    }
    // The time is parsed only when a bound is set, and a unit whose time does not parse then
    // fails. The range is half open: from 1000 to 2000 takes 1000 and 1999 but not 2000.
    const std::optional<std::int64_t> t = ParseRecordTime(u.time);
    return t && (!filter.sinceMs || *t >= *filter.sinceMs) &&
           (!filter.untilMs || *t < *filter.untilMs);
}

bool NamesItsReader(const UnitRecord& u) {
    return !u.serial.empty() && u.serialSource != SerialSourceName(SerialSource::Socket) &&
           u.serialSource != SerialSourceName(SerialSource::None);
}

std::string GroupName(const UnitRecord& u, UnitGrouping by) {
    switch (by) {
    case UnitGrouping::Station:
        return StationOf(u);
    case UnitGrouping::Model:
        return u.model;
    case UnitGrouping::Script:
        return u.script;
    case UnitGrouping::Reason:
        // A done unit has no reason to group by; Add passes over it before asking, so the empty
        // name makes no group there.
        if (u.result == UnitResult::Done) {
            return {};
        }
        return u.reasonCode.empty() ? std::string(NoGroupName) : u.reasonCode;
    case UnitGrouping::Slot:
        return u.slot.empty() ? std::string(NoGroupName) : u.slot;
    case UnitGrouping::Lot:
        return u.lot.empty() ? std::string(NoGroupName) : u.lot;
    case UnitGrouping::Operator:
        break;
    }
    return u.operatorName.empty() ? std::string(NoGroupName) : u.operatorName;
}

void CountTime(UnitTimes& times, const UnitRecord& u) {
    // The result and the flags are counted before the time is parsed, so a unit with an unreadable
    // time is in the totals but not in the span.
    ++times.results[static_cast<std::size_t>(u.result)];
    times.slots = times.slots || !u.slot.empty();
    times.lots = times.lots || !u.lot.empty();
    times.operators = times.operators || !u.operatorName.empty();
    const std::optional<std::int64_t> t = ParseRecordTime(u.time);
    if (!t) {
        return;
    }
    // A duration as long as the largest number ends at the last time there is, not before 1970.
    constexpr std::int64_t Latest = std::numeric_limits<std::int64_t>::max();
    // With a start 10 ms before the largest number and a duration of 50, the clamp leaves 10 and
    // the sum does not overflow. A negative duration counts as 0.
    const std::int64_t end =
        *t + std::clamp<std::int64_t>(u.durationMs, 0, Latest - std::max<std::int64_t>(*t, 0));
    // This must come before firstMs is set below: an unset firstMs marks the first readable time,
    // when endMs has nothing to be compared with.
    times.endMs = times.firstMs ? std::max(times.endMs, end) : end;
    if (!times.firstMs || *t < *times.firstMs) {
        times.firstMs = t;
        times.first = u.time;
    }
    if (!times.lastMs || *t > *times.lastMs) {
        times.lastMs = t;
        times.last = u.time;
    }
}

void CountedUnits::Add(const UnitRecord& u) {
    CountTime(times_, u);
    for (std::size_t g = 0; g < GroupingCount; ++g) {
        const auto by = static_cast<UnitGrouping>(g);
        if (by == UnitGrouping::Reason && u.result == UnitResult::Done) {
            continue;
        }
        Groups& groups = groups_[g];
        std::string name = GroupName(u, by);
        // The index maps a name to its position in the list, which keeps groups in the order first
        // seen. The key is a copy of the name, so the name can still be moved into the list.
        const auto [at, added] = groups.index.try_emplace(name, groups.list.size());
        if (added) {
            groups.list.push_back({std::move(name), {}});
        }
        ++groups.list[at->second].second[static_cast<std::size_t>(u.result)];
    }
    if (u.result == UnitResult::Done) {
        if (const std::optional<std::int64_t> t = ParseRecordTime(u.time)) {
            doneStarts_.push_back(*t);
        }
    }
}

void CountedUnits::VisitGroups(UnitGrouping by, const GroupVisitor& visit) const {
    for (const auto& [name, counts] : groups_[static_cast<std::size_t>(by)].list) {
        visit(name, counts);
    }
}

void CountedUnits::VisitSteps(std::int64_t originMs, std::int64_t stepMs,
                              const StepVisitor& visit) const {
    for (const std::int64_t start : doneStarts_) {
        // stepMs must not be zero. With an origin of 1000 and steps of 500, a start at 2300 falls
        // in step 2.
        visit((start - originMs) / stepMs, 1);
    }
}

std::vector<UnitRecord> UnitStore::Units(const UnitFilter& filter) const {
    std::vector<UnitRecord> units;
    VisitUnits(filter, [&units](const UnitRecord& u) { units.push_back(u); });
    return units;
}

std::unique_ptr<UnitCounts> UnitStore::Counts(const UnitFilter& filter) const {
    auto counts = std::make_unique<CountedUnits>();
    VisitUnits(filter, [&counts](const UnitRecord& u) { counts->Add(u); });
    return counts;
}

void UnitStore::VisitLastUnits(const UnitFilter& filter,
                               const std::function<void(const UnitRecord&)>& visit) const {
    // Each serial's latest unit, with its place in the record: no more than one unit a serial.
    std::unordered_map<std::string, std::pair<std::size_t, UnitRecord>> lastOf;
    std::size_t seen = 0;
    VisitUnits(filter, [&](const UnitRecord& u) {
        if (NamesItsReader(u)) {
            // A later unit replaces the earlier one with its serial, so the latest is the last
            // that VisitUnits hands over, whatever its time says.
            lastOf.insert_or_assign(u.serial, std::pair(seen, u));
        }
        ++seen;
    });
    std::vector<const std::pair<std::size_t, UnitRecord>*> inOrder;
    for (const auto& entry : lastOf) {
        inOrder.push_back(&entry.second);
    }
    // The map has no order of its own; sorting by place restores the order in which the units were
    // visited.
    std::sort(inOrder.begin(), inOrder.end(),
              [](const auto* a, const auto* b) { return a->first < b->first; });
    for (const auto* last : inOrder) {
        visit(last->second);
    }
}

} // namespace kardiv
