// The SQLite record's units counted in its own queries: groups by SQL GROUP BY, whose sorter
// spills to a temporary file, so a report's memory stays the same whatever the number of units
// or of distinct names.
#pragma once

#include "unit_counts.h"

#include <memory>
#include <string>

struct sqlite3;

namespace kardiv {

class Statement;

// What the report's queries call on the connection: kardiv_time(time) as ParseRecordTime reads
// it (NULL where it does not), kardiv_result(result, duration_ms) as the UnitResult a unit of
// those columns reads as.
void AddReportFunctions(sqlite3* db);
// " WHERE ..." of the filter's parts on the columns of a units table; its values are bound to
// the statement by BindFilter.
std::string FilterClause(const UnitFilter& filter);
// " WHERE ..." of the last unit of each serial (as NamesItsReader takes them) of those the
// filter takes from units.
std::string LastOfEachSerial(const UnitFilter& filter, const std::string& units);
void BindFilter(Statement& statement, const UnitFilter& filter);

// units: a table or sub-select with every column of the current version and the row id as id.
// The record's connection must outlive the counts. Throws StationRecordError naming the path.
std::unique_ptr<UnitCounts> CountRecordUnits(sqlite3* db, std::string units, std::string path,
                                             const UnitFilter& filter);

} // namespace kardiv
