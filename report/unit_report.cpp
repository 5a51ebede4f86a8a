#include "unit_report.h"

#include "json_text.h"
#include "terminal_text.h"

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

// The table's cells of a unit, its station left out.
std::vector<std::string> Cells(const UnitRecord& u) {
    return {TerminalText(SocketText(u)),
            TerminalText(u.time),
            TerminalText(u.port),
            TerminalText(u.model),
            TerminalText(u.firmware),
            TerminalText(u.serial),
            std::string(UnitResultName(u.result)),
            DurationText(u.durationMs),
            TerminalText(u.reasonCode),
            TerminalText(ReasonText(u))};
}

// A leading column's cell: a unit without the field shows "-".
std::string LeadText(const std::string& value) {
    return value.empty() ? "-" : TerminalText(value);
}

const std::vector<std::string> TableHeading = {"slot",   "time",   "port",     "model", "firmware",
                                               "serial", "result", "duration", "code",  "reason"};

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
    // tells their units apart. Lot and operator lead only where a station was given them, so
    // that older records and stations without them keep their table; the station comes first
    // of all. The widths take a first reading, so no row is held.
    std::optional<std::string> firstStation;
    bool stations = false;
    bool lots = false;
    bool operators = false;
    std::vector<std::size_t> width;
    for (const std::string& cell : TableHeading) {
        width.push_back(cell.size());
    }
    std::size_t stationWidth = std::string_view("station").size();
    std::size_t lotWidth = std::string_view("lot").size();
    std::size_t operatorWidth = std::string_view("operator").size();
    units([&](const UnitRecord& u) {
        const std::string station = StationOf(u);
        stations = stations || (firstStation && station != *firstStation);
        firstStation = firstStation.value_or(station);
        lots = lots || !u.lot.empty();
        operators = operators || !u.operatorName.empty();
        stationWidth = std::max(stationWidth, CharacterCount(TerminalText(station)));
        lotWidth = std::max(lotWidth, CharacterCount(LeadText(u.lot)));
        operatorWidth = std::max(operatorWidth, CharacterCount(LeadText(u.operatorName)));
        const std::vector<std::string> cells = Cells(u);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            width[c] = std::max(width[c], CharacterCount(cells[c]));
        }
    });
    const auto lead = [&](std::vector<std::string>& row, const std::string& station,
                          const std::string& lot, const std::string& operatorName) {
        if (operators) {
            row.insert(row.begin(), operatorName);
        }
        if (lots) {
            row.insert(row.begin(), lot);
        }
        if (stations) {
            row.insert(row.begin(), station);
        }
    };
    std::vector<std::string> heading = TableHeading;
    lead(heading, "station", "lot", "operator");
    if (operators) {
        width.insert(width.begin(), operatorWidth);
    }
    if (lots) {
        width.insert(width.begin(), lotWidth);
    }
    if (stations) {
        width.insert(width.begin(), stationWidth);
    }
    WriteTableRow(heading, width, out);
    UnitTally tally;
    units([&](const UnitRecord& u) {
        std::vector<std::string> cells = Cells(u);
        lead(cells, TerminalText(StationOf(u)), LeadText(u.lot), LeadText(u.operatorName));
        WriteTableRow(cells, width, out);
        tally.Count(u.result);
    });
    out << tally.Total() << " units: " << tally.Text() << '\n';
}

void StreamUnitCsv(const UnitScan& units, std::ostream& out) {
    // The mark tells spreadsheets that the file is UTF-8 ("não", not "nÃ£o").
    out << "\xEF\xBB\xBF"
           "time,host,model,firmware,serial,port,script,block_hex,block_crc,result,reason,"
           "duration_ms,warning,serial_source,reason_code,location,slot,station,lot,operator\n";
    units([&](const UnitRecord& u) {
        const std::string fields[] = {
            InertText(u.time),          InertText(u.host),
            InertText(u.model),         IdentifierText(u.firmware),
            IdentifierText(u.serial),   InertText(u.port),
            InertText(u.script),        IdentifierText(u.blockHex),
            IdentifierText(u.blockCrc), std::string(UnitResultName(u.result)),
            InertText(u.reason),        std::to_string(u.durationMs),
            InertText(u.warning),       InertText(u.serialSource),
            InertText(u.reasonCode),    InertText(u.location),
            InertText(u.slot),          InertText(u.station),
            InertText(u.lot),           InertText(u.operatorName),
        };
        std::string line;
        for (const std::string& field : fields) {
            line += (&field == fields ? "" : ",") + CsvField(field);
        }
        out << line << '\n';
    });
}

// The members are added in order, without the search for an earlier one of the same name that
// building from a list makes: a large record's report writes millions of them.
void StreamUnitJson(const UnitScan& units, std::ostream& out) {
    units([&](const UnitRecord& u) {
        JsonValue json = JsonValue::object();
        auto& members = json.get_ref<JsonValue::object_t&>();
        members.reserve(20);
        const auto add = [&members](const char* key, const auto& value) {
            members.emplace_back(key, value);
        };
        add("time", u.time);
        add("host", u.host);
        add("model", u.model);
        add("firmware", u.firmware);
        add("serialNumber", u.serial);
        add("port", u.port);
        add("script", u.script);
        add("block", u.blockHex);
        add("blockCrc", u.blockCrc);
        add("result", UnitResultName(u.result));
        add("reason", u.reason);
        add("reasonCode", u.reasonCode);
        add("durationMs", u.durationMs);
        add("warning", u.warning);
        add("serialSource", u.serialSource);
        add("location", u.location);
        add("slot", u.slot);
        add("station", u.station);
        add("lot", u.lot);
        add("operator", u.operatorName);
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
