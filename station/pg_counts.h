// The PostgreSQL record's units counted in the server's own queries, read through a cursor:
// the report holds the groups a thousand at a time, however many there are.
#pragma once

#include "unit_counts.h"

#include <string>
#include <vector>

namespace kardiv {

class PgRecord;

class PgUnitCounts : public UnitCounts {
public:
    // The record must outlive the counts; slots: whether its schema has the slot column. The
    // filter's times are not read here.
    PgUnitCounts(const PgRecord& record, UnitFilter filter, bool slots);

    UnitTimes Times() const override;
    void VisitGroups(UnitGrouping by, const GroupVisitor& visit) const override;
    void VisitSteps(std::int64_t originMs, std::int64_t stepMs,
                    const StepVisitor& visit) const override;

private:
    std::string GroupName(UnitGrouping by) const;
    std::vector<std::string> Values() const;

    const PgRecord& record_;
    UnitFilter filter_;
    bool slots_;
};

} // namespace kardiv
