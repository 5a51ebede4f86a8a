#include "unit_columns.h"

#include <algorithm>
#include <array>

namespace kardiv {
namespace {

using enum ColumnValue;
using enum TableCell;
constexpr CsvCell NotInCsv = CsvCell::Hidden;
constexpr CsvCell Plain = CsvCell::Text;
constexpr CsvCell Identifier = CsvCell::Identifier;

constexpr std::string_view Required = "TEXT NOT NULL";
constexpr std::string_view Added = "TEXT NOT NULL DEFAULT ''";
constexpr std::string_view ResultCheck =
    "CHECK (result IN ('done', 'failed', 'interrupted', 'skipped', 'started'))";

// Each row: the column's name; how the unit holds it; its declarations in the SQLite record and
// on the server; the record version and the server schema that added it; whether it leads the
// server's table; how the CSV writes it; its JSON key and place; where the report's table shows
// it, under which heading, at which place. The table's slot, reason and station cells are made
// of more than one column each (the slot else the location, the reason with the warning, the
// station else the host): the report makes them itself.
// clang-format off
constexpr UnitColumn Columns[] = {
//   name             value     member                     SQLite              server                  check        since leads  CSV         JSON            at  table           heading     at
    {"time",          Text,     &UnitRecord::time,         Required,           Required,               {},          1, 4, false, Plain,      "time",         0,  Cell,           "time",     0},
    {"host",          Text,     &UnitRecord::host,         Required,           Required,               {},          1, 4, false, Plain,      "host",         1,  Hidden,         {},         0},
    {"model",         Text,     &UnitRecord::model,        Required,           Required,               {},          1, 4, false, Plain,      "model",        2,  Cell,           "model",    2},
    {"firmware",      Text,     &UnitRecord::firmware,     Required,           Required,               {},          1, 4, false, Identifier, "firmware",     3,  Cell,           "firmware", 3},
    {"serial",        Text,     &UnitRecord::serial,       Required,           Required,               {},          1, 4, false, Identifier, "serialNumber", 4,  Cell,           "serial",   4},
    {"port",          Text,     &UnitRecord::port,         Required,           Required,               {},          1, 4, false, Plain,      "port",         5,  Cell,           "port",     1},
    {"script",        Text,     &UnitRecord::script,       Required,           Required,               {},          1, 4, false, Plain,      "script",       6,  Hidden,         {},         0},
    {"block_hex",     Text,     &UnitRecord::blockHex,     Required,           Required,               {},          1, 4, false, Identifier, "block",        7,  Hidden,         {},         0},
    {"block_crc",     Text,     &UnitRecord::blockCrc,     Required,           Required,               {},          1, 4, false, Identifier, "blockCrc",     8,  Hidden,         {},         0},
    {"result",        Result,   nullptr,                   Required,           Required,               ResultCheck, 1, 4, false, Plain,      "result",       9,  Cell,           "result",   5},
    {"reason",        Text,     &UnitRecord::reason,       Required,           Required,               {},          1, 4, false, Plain,      "reason",       10, Hidden,         {},         0},
    {"duration_ms",   Duration, nullptr,                   "INTEGER NOT NULL", "BIGINT NOT NULL",      {},          1, 4, false, Plain,      "durationMs",   12, Cell,           "duration", 6},
    {"warning",       Text,     &UnitRecord::warning,      Added,              Added,                  {},          2, 4, false, Plain,      "warning",      13, Hidden,         {},         0},
    {"serial_source", Text,     &UnitRecord::serialSource, Added,              Added,                  {},          2, 4, false, Plain,      "serialSource", 14, Hidden,         {},         0},
    {"reason_code",   Text,     &UnitRecord::reasonCode,   Added,              Added,                  {},          3, 4, false, Plain,      "reasonCode",   11, Cell,           "code",     7},
    {"unit_id",       Text,     &UnitRecord::unitId,       Added,              "TEXT NOT NULL UNIQUE", {},          4, 4, true,  NotInCsv,   {},             0,  Hidden,         {},         0},
    {"location",      Text,     &UnitRecord::location,     Added,              Added,                  {},          5, 5, false, Plain,      "location",     15, Hidden,         {},         0},
    {"slot",          Text,     &UnitRecord::slot,         Added,              Added,                  {},          5, 5, false, Plain,      "slot",         16, Hidden,         {},         0},
    {"station",       Text,     &UnitRecord::station,      Added,              Required,               {},          6, 4, true,  Plain,      "station",      17, Hidden,         {},         0},
    {"lot",           Text,     &UnitRecord::lot,          Added,              Added,                  {},          7, 6, false, Plain,      "lot",          18, LeadWhereGiven, "lot",      0},
    {"operator",      Text,     &UnitRecord::operatorName, Added,              Added,                  {},          7, 6, false, Plain,      "operator",     19, LeadWhereGiven, "operator", 0},
};
// clang-format on

// Whether the places of the columns kept (by keep) are each of 0 to their count once.
template <class Keep, class Place> constexpr bool EachPlaceOnce(Keep keep, Place place) {
    std::array<int, std::size(Columns)> seen{};
    int kept = 0;
    for (const UnitColumn& column : Columns) {
        if (keep(column)) {
            ++kept;
            const int at = place(column);
            if (at < 0 || at >= static_cast<int>(seen.size()) || seen[at]++ != 0) {
                return false;
            }
        }
    }
    return std::count(seen.begin(), seen.begin() + kept, 1) == kept;
}

static_assert(EachPlaceOnce([](const UnitColumn& c) { return !c.json.empty(); },
                            [](const UnitColumn& c) { return c.jsonAt; }),
              "each JSON member has a place of its own");
static_assert(EachPlaceOnce([](const UnitColumn& c) { return c.table == Cell; },
                            [](const UnitColumn& c) { return c.tableAt; }),
              "each cell of the table has a place of its own");
static_assert(std::all_of(std::begin(Columns), std::end(Columns),
                          [](const UnitColumn& c) {
                              return (c.value == Text) == (c.text != nullptr);
                          }),
              "a text column names its member, and only a text column does");
static_assert(std::all_of(std::begin(Columns), std::end(Columns),
                          [](const UnitColumn& c) {
                              return c.table != LeadWhereGiven || c.value == Text;
                          }),
              "a leading column of the table is a text");

} // namespace

std::span<const UnitColumn> UnitColumns() {
    return Columns;
}

std::string ColumnText(const UnitColumn& column, const UnitRecord& unit, std::string_view result) {
    switch (column.value) {
    case ColumnValue::Text:
        return unit.*column.text;
    case ColumnValue::Result:
        return std::string(result);
    case ColumnValue::Duration:
        break;
    }
    return std::to_string(unit.durationMs);
}

std::string DeclarationLine(std::string_view name, std::string_view declaration,
                            std::size_t typeWidth, std::string_view check) {
    // The names' width is fixed, so that a longer name added one day moves no other line of a
    // new record's schema.
    constexpr std::size_t NameWidth = 14;
    const std::size_t typeEnd = std::min(declaration.find(' '), declaration.size());
    const auto padded = [](std::string_view text, std::size_t width) {
        return std::string(text) + std::string(std::max(width, text.size() + 1) - text.size(), ' ');
    };
    std::string line = "    " + padded(name, NameWidth) +
                       padded(declaration.substr(0, typeEnd), typeWidth) +
                       std::string(declaration.substr(std::min(typeEnd + 1, declaration.size())));
    if (!check.empty()) {
        line += "\n" + std::string(4 + NameWidth, ' ') + std::string(check);
    }
    return line;
}

} // namespace kardiv
