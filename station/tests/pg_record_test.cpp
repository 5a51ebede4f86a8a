// The shared record against a real server: pg_record_test.sh starts one and names it in
// KARDIV_TEST_SERVER.
#include "pg_record.h"
#include "unit_fixture.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace kardiv {
namespace {

std::vector<UnitRecord> UnitsOf(const PgRecord& record) {
    std::vector<UnitRecord> units;
    record.VisitUnits({}, [&units](const UnitRecord& unit) { units.push_back(unit); });
    return units;
}

// The unit as its start wrote it, with another value in every column its outcome replaces.
UnitRecord StartOf(const UnitRecord& outcome, const std::string& tag) {
    UnitRecord started = EveryFieldSet(tag, UnitResult::Skipped);
    started.unitId = outcome.unitId;
    started.station = outcome.station;
    return started;
}

TEST(PgRecordTest, EveryColumnReadsBackInItsOwnField) {
    const char* target = std::getenv("KARDIV_TEST_SERVER");
    ASSERT_NE(target, nullptr) << "KARDIV_TEST_SERVER names no server";
    PgRecord record(target, "station-here", StationRecord::Mode::Create);
    const UnitRecord added = EveryFieldSet("1", UnitResult::Done);
    record.Add(added);
    const UnitRecord finished = EveryFieldSet("2", UnitResult::Failed);
    record.Finish(record.Start(StartOf(finished, "3")), finished);
    // A spooled outcome sent on over its started row.
    const UnitRecord forwarded = EveryFieldSet("4", UnitResult::Interrupted);
    record.Start(StartOf(forwarded, "5"));
    record.Forward(forwarded);
    // A unit of a spool that names no station is this station's.
    UnitRecord unnamed = EveryFieldSet("6", UnitResult::Done);
    unnamed.station.clear();
    record.Add(unnamed);
    unnamed.station = "station-here";
    EXPECT_EQ(UnitsOf(record), (std::vector<UnitRecord>{added, finished, forwarded, unnamed}));
    PgRecord report(target, "", StationRecord::Mode::Existing);
    EXPECT_EQ(UnitsOf(report), UnitsOf(record));
}

} // namespace
} // namespace kardiv
