/*
 * Counts a PostgreSQL record's units, with the rules for reading stored values written as SQL
 * text. The public methods share one condition, Where, whose six parameters Values supplies, and
 * receive their rows one by one through PgRecord::Fetch. Groups are summed on the server, while
 * times are parsed here row by row.
 */
#include "pg_counts.h"

#include "pg_record.h"
#include "record_time.h"

#include <libpq-fe.h>

namespace kardiv {
namespace {

// A column as the record's reader takes it: its text, a NULL as an empty one (another program
// may have given it another type).
std::string Text(std::string_view column) {
    return "COALESCE(" + std::string(column) + "::text, '')";
}

// The UnitResult a row reads as: ReadStoredResult, then ReadStoredDuration, which takes only a
// whole number of milliseconds from 0 to the largest 64-bit one.
std::string ResultSql() {
    // The "C" collation compares byte by byte, so two digit strings of equal length order as their
    // numbers do. Leading zeros are stripped first: 0009223372036854775808 becomes 19 digits,
    // sorts above the limit and is invalid. A NULL duration makes the tests NULL, which COALESCE
    // turns into FALSE.
    const std::string d = "duration_ms::text COLLATE \"C\"";
    const std::string digits = "ltrim(" + d + ", '0')";
    const std::string valid = "COALESCE(" + d + " ~ '^-0+$' OR (" + d +
                              " ~ '^[0-9]+$' AND (length(" + digits + ") < 19 OR (length(" +
                              digits + ") = 19 AND " + digits +
                              " <= '9223372036854775807'))), FALSE)";
    const std::string r = Text("result");
    // The numbers are the indexes VisitGroups fills in ResultCounts. The duration is tested first,
    // so a done unit with an unreadable duration is 4, not 0.
    return "CASE WHEN NOT " + valid + " THEN 4 WHEN " + r + " = 'done' THEN 0 WHEN " + r +
           " = 'failed' THEN 1 WHEN " + r + " IN ('interrupted', 'started') THEN 2 WHEN " + r +
           " = 'skipped' THEN 3 ELSE 4 END";
}

std::string StationSql() {
    return "CASE WHEN " + Text("station") + " = '' THEN " + Text("host") + " ELSE " +
           Text("station") + " END";
}

} // namespace

PgUnitCounts::PgUnitCounts(const PgRecord& record, UnitFilter filter, bool slots, bool batch)
    : record_(record), filter_(std::move(filter)), slots_(slots), batch_(batch) {}

// Odd parameters switch a test on and even ones carry its value, so a filter for an empty lot ($5
// = '1', $6 = '') differs from no lot filter. The tests are parenthesised because VisitSteps
// appends a further AND.
std::string PgUnitCounts::Where() const {
    return " WHERE ($1 = '' OR " + StationSql() + " = $2) AND ($3 = '' OR " + Text("script") +
           " = $4) AND ($5 = '' OR " + (batch_ ? Text("lot") : "''") + " = $6)";
}

// The order must match the placeholders in Where.
std::vector<std::string> PgUnitCounts::Values() const {
    return {filter_.station ? "1" : "",  filter_.station.value_or(""), filter_.script ? "1" : "",
            filter_.script.value_or(""), filter_.lot ? "1" : "",       filter_.lot.value_or("")};
}

std::string PgUnitCounts::OptionalName(std::string_view column, bool present) const {
    const std::string none = "'" + std::string(NoGroupName) + "'";
    if (!present) {
        return none;
    }
    return "CASE WHEN " + Text(column) + " = '' THEN " + none + " ELSE " + Text(column) + " END";
}

std::string PgUnitCounts::GroupName(UnitGrouping by) const {
    const std::string none = "'" + std::string(NoGroupName) + "'";
    switch (by) {
    case UnitGrouping::Station:
        return StationSql();
    case UnitGrouping::Model:
        return Text("model");
    case UnitGrouping::Script:
        return Text("script");
    case UnitGrouping::Reason:
        // A started unit is named before its reason code is looked at.
        return "CASE WHEN " + Text("result") + " = 'started' THEN '" + std::string(NoOutcomeCode) +
               "' WHEN " + Text("reason_code") + " = '' THEN " + none + " ELSE " +
               Text("reason_code") + " END";
    case UnitGrouping::Slot:
        return OptionalName("slot", slots_);
    case UnitGrouping::Lot:
        return OptionalName("lot", batch_);
    case UnitGrouping::Operator:
        break;
    }
    return OptionalName("operator", batch_);
}

UnitTimes PgUnitCounts::Times() const {
    UnitTimes times;
    // Missing columns are selected as '' so that the column numbers read below stay the same.
    record_.Fetch("SELECT time, result, duration_ms, " + (slots_ ? Text("slot") : "''") + ", " +
                      (batch_ ? Text("lot") + ", " + Text("operator") : "'', ''") + " FROM units" +
                      Where() + " ORDER BY id",
                  Values(), [&](const pg_result* rows, int r) {
                      UnitRecord unit;
                      unit.time = PQgetvalue(rows, r, 0);
                      unit.slot = PQgetvalue(rows, r, 3);
                      unit.lot = PQgetvalue(rows, r, 4);
                      unit.operatorName = PQgetvalue(rows, r, 5);
                      ReadStoredResult(PQgetvalue(rows, r, 1), unit);
                      ReadStoredDuration(PQgetisnull(rows, r, 2)
                                             ? std::nullopt
                                             : std::optional<std::string>(PQgetvalue(rows, r, 2)),
                                         unit);
                      CountTime(times, unit);
                  });
    return times;
}

void PgUnitCounts::VisitGroups(UnitGrouping by, const GroupVisitor& visit) const {
    std::string sums;
    for (int r = 0; r < 5; ++r) {
        sums += ", sum((r = " + std::to_string(r) + ")::int)";
    }
    // The groups come in the order of their first unit. Grouping by reason leaves out done units.
    // A group whose units have r = 0, 0 and 2 yields the sums 2, 0, 1, 0, 0, read from column 1
    // on.
    record_.Fetch("SELECT name" + sums + " FROM (SELECT " + GroupName(by) + " AS name, " +
                      ResultSql() + " AS r, id FROM units" + Where() + ") AS g" +
                      (by == UnitGrouping::Reason ? " WHERE r <> 0" : "") +
                      " GROUP BY name ORDER BY min(id)",
                  Values(), [&](const pg_result* rows, int row) {
                      ResultCounts counts{};
                      for (std::size_t r = 0; r < counts.size(); ++r) {
                          counts[r] = std::stoll(PQgetvalue(rows, row, static_cast<int>(r) + 1));
                      }
                      visit(PQgetvalue(rows, row, 0), counts);
                  });
}

void PgUnitCounts::VisitSteps(std::int64_t originMs, std::int64_t stepMs,
                              const StepVisitor& visit) const {
    record_.Fetch("SELECT time FROM units" + Where() + " AND " + ResultSql() + " = 0", Values(),
                  [&](const pg_result* rows, int r) {
                      // Each done unit is visited singly, so a step can come up repeatedly and the
                      // visitor has to add up. With origin 1000 and step 500, time 2300 falls in
                      // step 2; stepMs must not be zero. A time that does not parse is passed
                      // over.
                      if (const auto t = ParseRecordTime(PQgetvalue(rows, r, 0))) {
                          visit((*t - originMs) / stepMs, 1);
                      }
                  });
}

} // namespace kardiv
