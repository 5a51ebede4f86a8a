#include "unit_report.h"

#include "json_text.h"
#include "terminal_text.h"
#include "unit_columns.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

namespace kardiv {
namespace {

// What a spreadsheet would take for a number or a date, and so lose leading zeros ("0042") or
// turn "01.50" into 1.5.
bool ReadsAsNumber(std::string_view text) {
    return text.find_first_of("0123456789") != std::string_view::npos &&
           text.find_first_not_of("0123456789.,:/-+eE ") == std::string_view::npos;
}

// A cell a spreadsheet takes as it is: a leading = + - @ tab or CR would make it a formula.
std::string InertText(std::string_view text) {
    if (!text.empty() &&
        std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
        return "'" + std::string(text);
    }
    return std::string(text);
}

// An identifier (serial number, firmware, CRC, block) kept as text.
std::string IdentifierText(std::string_view text) {
    return ReadsAsNumber(text) ? "=\"" + std::string(text) + "\"" : InertText(text);
}

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + '"';
}

// The table's first column: where the reader was plugged in, by its label where it has one.
std::string SocketText(const UnitRecord& u) {
    const std::string& socket = u.slot.empty() ? u.location : u.slot;
    return socket.empty() ? "-" : socket;
}

// The table's last column: why a unit was not done, and what the window warned of.
std::string ReasonText(const UnitRecord& u) {
    if (u.warning.empty()) {
        return u.reason;
    }
    return u.reason + (u.reason.empty() ? "" : "; ") + "warning: " + u.warning;
}

// The columns of the table's own cells in their order, and those that lead them where given.
std::vector<const UnitColumn*> TableColumns(TableCell shown) {
    std::vector<const UnitColumn*> columns;
    for (const UnitColumn& column : UnitColumns()) {
        if (column.table == shown) {
            columns.push_back(&column);
        }
    }
    std::stable_sort(columns.begin(), columns.end(), [](const UnitColumn* a, const UnitColumn* b) {
        return a->tableAt < b->tableAt;
    });
    return columns;
}

std::string CellText(const UnitColumn& column, const UnitRecord& u) {
    switch (column.value) {
    case ColumnValue::Text:
        return TerminalText(u.*column.text);
    case ColumnValue::Result:
        return std::string(UnitResultName(u.result));
    case ColumnValue::Duration:
        break;
    }
    return DurationText(u.durationMs);
}

// The table's cells of a unit, its leading ones left out: the socket first, the reason last.
std::vector<std::string> Cells(const std::vector<const UnitColumn*>& columns, const UnitRecord& u) {
    std::vector<std::string> cells = {TerminalText(SocketText(u))};
    for (const UnitColumn* column : columns) {
        cells.push_back(CellText(*column, u));
    }
    cells.push_back(TerminalText(ReasonText(u)));
    return cells;
}

std::vector<std::string> TableHeading(const std::vector<const UnitColumn*>& columns) {
    std::vector<std::string> heading = {"slot"};
    for (const UnitColumn* column : columns) {
        heading.emplace_back(column->heading);
    }
    heading.emplace_back("reason");
    return heading;
}

// A leading column's cell: a unit without the field shows "-".
std::string LeadText(const std::string& value) {
    return value.empty() ? "-" : TerminalText(value);
}

std::string CsvText(const UnitColumn& column, const UnitRecord& u) {
    switch (column.value) {
    case ColumnValue::Text:
        return column.csv == CsvCell::Identifier ? IdentifierText(u.*column.text)
                                                 : InertText(u.*column.text);
    case ColumnValue::Result:
        return std::string(UnitResultName(u.result));
    case ColumnValue::Duration:
        break;
    }
    return std::to_string(u.durationMs);
}

} // namespace

void WriteTableRow(const std::vector<std::string>& row, const std::vector<std::size_t>& width,
                   std::ostream& out) {
    std::string line;
    for (std::size_t c = 0; c + 1 < row.size(); ++c) {
        line += row[c] + std::string(width[c] - CharacterCount(row[c]) + 2, ' ');
    }
    line += row.back();
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
}

std::string DurationText(std::int64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(ms) / 1000.0);
    return text;
}

void UnitTally::Count(UnitResult result) {
    switch (result) {
    case UnitResult::Done:
        ++done;
        break;
    case UnitResult::Failed:
        ++failed;
        break;
    case UnitResult::Interrupted:
        ++interrupted;
        break;
    case UnitResult::Skipped:
        ++skipped;
        break;
    case UnitResult::Unknown:
        ++unknown;
        break;
    }
}

std::string UnitTally::Text() const {
    return std::to_string(done) + " done, " + std::to_string(failed) + " failed, " +
           std::to_string(interrupted) + " interrupted, " + std::to_string(skipped) + " skipped" +
           (unknown > 0 ? ", " + std::to_string(unknown) + " unknown" : "");
}

void StreamUnitTable(const UnitScan& units, std::ostream& out) {
    // A record one station wrote keeps the table it always had; one that several stations share
    // tells their units apart. The leading columns (lot, operator) show only where a station was
    // given them, so that older records and stations without them keep their table; the station
    // comes first of all. The widths take a first reading, so no row is held.
    const std::vector<const UnitColumn*> columns = TableColumns(TableCell::Cell);
    const std::vector<const UnitColumn*> leads = TableColumns(TableCell::LeadWhereGiven);
    std::optional<std::string> firstStation;
    bool stations = false;
    std::vector<bool> given(leads.size());
    std::vector<std::size_t> width;
    const std::vector<std::string> heading = TableHeading(columns);
    for (const std::string& cell : heading) {
        width.push_back(cell.size());
    }
    std::size_t stationWidth = std::string_view("station").size();
    std::vector<std::size_t> leadWidth;
    for (const UnitColumn* lead : leads) {
        leadWidth.push_back(lead->heading.size());
    }
    units([&](const UnitRecord& u) {
        const std::string station = StationOf(u);
        stations = stations || (firstStation && station != *firstStation);
        firstStation = firstStation.value_or(station);
        stationWidth = std::max(stationWidth, CharacterCount(TerminalText(station)));
        for (std::size_t l = 0; l < leads.size(); ++l) {
            const std::string& value = u.*leads[l]->text;
            given[l] = given[l] || !value.empty();
            leadWidth[l] = std::max(leadWidth[l], CharacterCount(LeadText(value)));
        }
        const std::vector<std::string> cells = Cells(columns, u);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            width[c] = std::max(width[c], CharacterCount(cells[c]));
        }
    });
    // The station's cell and the given leading columns' ahead of the row's own (or widths).
    const auto lead = [&](auto row, auto station, const auto& cell) {
        decltype(row) ahead;
        if (stations) {
            ahead.push_back(station);
        }
        for (std::size_t l = 0; l < leads.size(); ++l) {
            if (given[l]) {
                ahead.push_back(cell(l));
            }
        }
        row.insert(row.begin(), ahead.begin(), ahead.end());
        return row;
    };
    const std::vector<std::size_t> widths =
        lead(width, stationWidth, [&](std::size_t l) { return leadWidth[l]; });
    WriteTableRow(lead(heading, std::string("station"),
                       [&](std::size_t l) { return std::string(leads[l]->heading); }),
                  widths, out);
    UnitTally tally;
    units([&](const UnitRecord& u) {
        WriteTableRow(lead(Cells(columns, u), TerminalText(StationOf(u)),
                           [&](std::size_t l) { return LeadText(u.*leads[l]->text); }),
                      widths, out);
        tally.Count(u.result);
    });
    out << tally.Total() << " units: " << tally.Text() << '\n';
}

void StreamUnitCsv(const UnitScan& units, std::ostream& out) {
    std::vector<const UnitColumn*> columns;
    std::string heading;
    for (const UnitColumn& column : UnitColumns()) {
        if (column.csv != CsvCell::Hidden) {
            columns.push_back(&column);
            heading += (heading.empty() ? "" : ",") + std::string(column.name);
        }
    }
    // The mark tells spreadsheets that the file is UTF-8 ("não", not "nÃ£o").
    out << "\xEF\xBB\xBF" << heading << '\n';
    units([&](const UnitRecord& u) {
        std::string line;
        for (const UnitColumn* column : columns) {
            line += (column == columns.front() ? "" : ",") + CsvField(CsvText(*column, u));
        }
        out << line << '\n';
    });
}

// The members are added in order, without the search for an earlier one of the same name that
// building from a list makes: a large record's report writes millions of them.
void StreamUnitJson(const UnitScan& units, std::ostream& out) {
    std::vector<const UnitColumn*> columns;
    for (const UnitColumn& column : UnitColumns()) {
        if (!column.json.empty()) {
            columns.push_back(&column);
        }
    }
    std::sort(columns.begin(), columns.end(),
              [](const UnitColumn* a, const UnitColumn* b) { return a->jsonAt < b->jsonAt; });
    units([&](const UnitRecord& u) {
        JsonValue json = JsonValue::object();
        auto& members = json.get_ref<JsonValue::object_t&>();
        members.reserve(columns.size());
        for (const UnitColumn* column : columns) {
            std::string key(column->json);
            switch (column->value) {
            case ColumnValue::Text:
                members.emplace_back(std::move(key), u.*column->text);
                break;
            case ColumnValue::Result:
                members.emplace_back(std::move(key), UnitResultName(u.result));
                break;
            case ColumnValue::Duration:
                members.emplace_back(std::move(key), u.durationMs);
                break;
            }
        }
        out << JsonText(json) << '\n';
    });
}

UnitScan ScanOf(std::span<const UnitRecord> units) {
    return [units](const std::function<void(const UnitRecord&)>& visit) {
        for (const UnitRecord& u : units) {
            visit(u);
        }
    };
}

void WriteUnitTable(std::span<const UnitRecord> units, std::ostream& out) {
    StreamUnitTable(ScanOf(units), out);
}

void WriteUnitCsv(std::span<const UnitRecord> units, std::ostream& out) {
    StreamUnitCsv(ScanOf(units), out);
}

void WriteUnitJson(std::span<const UnitRecord> units, std::ostream& out) {
    StreamUnitJson(ScanOf(units), out);
}

} // namespace kardiv
