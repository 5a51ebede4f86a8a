// The PostgreSQL record's units counted in the server's own queries, read through a cursor:
// the report holds the groups a thousand at a time, however many there are.
#pragma once

#include "unit_counts.h"

#include <string>
#include <string_view>
#include <vector>

namespace kardiv {

class PgRecord;

class PgUnitCounts : public UnitCounts {
public:
    // The record must outlive the counts; slots, batch: whether its schema has the slot column,
    // the lot and operator columns. The filter's times are not read here.
    PgUnitCounts(const PgRecord& record, UnitFilter filter, bool slots, bool batch);

    UnitTimes Times() const override;
    void VisitGroups(UnitGrouping by, const GroupVisitor& visit) const override;
    void VisitSteps(std::int64_t originMs, std::int64_t stepMs,
                    const StepVisitor& visit) const override;

private:
    std::string GroupName(UnitGrouping by) const;
    std::string Where() const;
    // The column's text, those without it under NoGroupName.
    std::string OptionalName(std::string_view column, bool present) const;
    std::vector<std::string> Values() const;

    const PgRecord& record_;
    UnitFilter filter_;
    bool slots_;
    bool batch_;
};

} // namespace kardiv
