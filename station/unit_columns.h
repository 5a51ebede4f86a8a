// The columns of a unit, one row each: what both records declare, bind and read, and what the
// report's CSV, JSON and table show of it. A column added to UnitRecord and to this table is in
// both records (brought into older files and servers in place), in the report and in a copy.
#pragma once

#include "unit_record.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace kardiv {

// How a column's value is held in a UnitRecord.
enum class ColumnValue {
    Text,     // the member `text` names
    Result,   // the result by its name; a started row stores "started"
    Duration, // durationMs, stored as an integer
};

// How the CSV writes a text column: as it is (a formula's lead made inert), or as an identifier
// a spreadsheet must not take for a number.
enum class CsvCell { Hidden, Text, Identifier };

// Where the report's table shows a column: among its cells, in the order of tableAt, or ahead of
// them where any unit has a value in it (a unit without one shows "-").
enum class TableCell { Hidden, Cell, LeadWhereGiven };

struct UnitColumn {
    std::string_view name; // in both records, and the CSV's heading
    ColumnValue value;
    std::string UnitRecord::*text; // the member of a Text column
    // The declarations: the type first, then the constraints. Columns added after a record's
    // first version are declared with a default, as that is what adds them to its rows.
    std::string_view sqlite;
    std::string_view server;
    std::string_view check; // a constraint of both, declared on a line of its own
    int since;              // the SQLite record version that added it
    // The server schema that added it; the server holds at its head the columns written once as
    // its row is made (the unit id, its key, and the station that wrote it).
    int serverSince;
    bool serverLeads;
    CsvCell csv;
    std::string_view json; // its key; empty: not in the JSON
    int jsonAt;            // the place of its member in a unit's object
    TableCell table;
    std::string_view heading; // in the report's table
    int tableAt;              // the place of a Cell among the table's own cells
};

// In the order of the SQLite record's table: the order they were added in.
std::span<const UnitColumn> UnitColumns();

// The stored text of a column, as the server and the CSV take it; result stands for the result.
std::string ColumnText(const UnitColumn& column, const UnitRecord& unit, std::string_view result);

// "    name          TYPE    CONSTRAINTS": the column's line of a CREATE TABLE, its type padded
// to typeWidth; the check on a line of its own below.
std::string DeclarationLine(std::string_view name, std::string_view declaration,
                            std::size_t typeWidth, std::string_view check = {});

// The unit of a stored row; stored(i) is column i's stored text (none for NULL), in the order of
// UnitColumns. The result is read after the texts (it may add to the reason) and the duration
// after the result, as ReadStoredResult and ReadStoredDuration need.
template <class Stored> UnitRecord ReadColumns(Stored&& stored) {
    UnitRecord unit;
    std::string result;
    std::optional<std::string> duration;
    const std::span<const UnitColumn> columns = UnitColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        std::optional<std::string> text = stored(i);
        switch (columns[i].value) {
        case ColumnValue::Text:
            unit.*columns[i].text = std::move(text).value_or("");
            break;
        case ColumnValue::Result:
            result = std::move(text).value_or("");
            break;
        case ColumnValue::Duration:
            duration = std::move(text);
            break;
        }
    }
    ReadStoredResult(result, unit);
    ReadStoredDuration(duration, unit);
    return unit;
}

} // namespace kardiv
