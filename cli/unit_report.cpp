#include "unit_report.h"

#include "settings_json.h"
#include "terminal_text.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string_view>
#include <vector>

namespace kardiv {
namespace {

// What a spreadsheet would take for a number or a date, and so lose leading zeros ("0042") or
// turn "01.50" into 1.5.
bool ReadsAsNumber(std::string_view text) {
    // Needs at least one digit and nothing outside the set: 1E5 and -2+3 pass, SN-0042 fails on
    // its letters, and a lone - fails for want of a digit.
    return text.find_first_of("0123456789") != std::string_view::npos &&
           text.find_first_not_of("0123456789.,:/-+eE ") == std::string_view::npos;
}

// A cell a spreadsheet takes as it is: a leading = + - @ tab or CR would make it a formula.
std::string InertText(std::string_view text) {
    // The test for empty comes first because front() on an empty view is undefined.
    if (!text.empty() &&
        std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
        // The apostrophe is part of the data: a program that reads the file back gets it too.
        return "'" + std::string(text);
    }
    return std::string(text);
}

// An identifier (serial number, firmware, CRC, block) kept as text.
std::string IdentifierText(std::string_view text) {
    // The number test goes first, so -2+3 becomes ="-2+3" and not '-2+3. Text that passes it
    // cannot hold a quote, so it can be wrapped without escaping.
    return ReadsAsNumber(text) ? "=\"" + std::string(text) + "\"" : InertText(text);
}

// Quotes a field only if it holds a comma, a quote or a line break, and doubles the quotes inside:
// S,"2" becomes "S,""2""".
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
    // The label wins over the location, and a dash stands in when both are empty, so the first
    // column is never blank.
    const std::string& socket = u.slot.empty() ? u.location : u.slot;
    return socket.empty() ? "-" : socket;
}

// The table's last column: why a unit was not done, and what the window warned of.
std::string ReasonText(const UnitRecord& u) {
    if (u.warning.empty()) {
        return u.reason;
    }
    // The separator appears only between two texts: an empty reason gives "warning: ..." alone,
    // otherwise "reason; warning: ...".
    return u.reason + (u.reason.empty() ? "" : "; ") + "warning: " + u.warning;
}

// Each column as wide as its widest cell, two spaces apart; the last one as long as it is.
void WriteColumns(const std::vector<std::vector<std::string>>& rows, std::ostream& out) {
    std::vector<std::size_t> width(rows.front().size());
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            width[c] = std::max(width[c], CharacterCount(row[c]));
        }
    }
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c + 1 < row.size(); ++c) {
            line += row[c] + std::string(width[c] - CharacterCount(row[c]) + 2, ' ');
        }
        line += row.back();
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }
}

// The field put first in every row under its heading, a unit without it shown as "-", when any
// unit has it.
void LeadWithWhereAny(std::vector<std::vector<std::string>>& rows,
                      std::span<const UnitRecord> units, const char* heading,
                      std::string UnitRecord::*field) {
    if (std::none_of(units.begin(), units.end(),
                     [&](const UnitRecord& u) { return !(u.*field).empty(); })) {
        return;
    }
    rows.front().insert(rows.front().begin(), heading);
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const std::string& value = units[r - 1].*field;
        rows[r].insert(rows[r].begin(), value.empty() ? "-" : TerminalText(value));
    }
}

} // namespace

std::string DurationText(std::int64_t ms) {
    char text[32];
    // 1432 gives "1.43 s" and 61000 gives "61.00 s"; there is no step up to minutes. Even the
    // largest 64-bit value has 16 digits before the point, so 32 bytes are enough.
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(ms) / 1000.0);
    return text;
}

void UnitTally::Count(UnitResult result) {
    // There is no default, so a result added to UnitResult needs a case of its own here or it goes
    // uncounted.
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

// The first four counts are printed even at zero; unknown is named only when there is one.
std::string UnitTally::Text() const {
    return std::to_string(done) + " done, " + std::to_string(failed) + " failed, " +
           std::to_string(interrupted) + " interrupted, " + std::to_string(skipped) + " skipped" +
           (unknown > 0 ? ", " + std::to_string(unknown) + " unknown" : "");
}

std::string StationOf(const UnitRecord& u) {
    return u.station.empty() ? u.host : u.station;
}

void WriteUnitTable(std::span<const UnitRecord> units, std::ostream& out) {
    // A record one station wrote keeps the table it always had; one that several stations share
    // tells their units apart.
    const bool stations = std::any_of(units.begin(), units.end(), [&](const UnitRecord& u) {
        return StationOf(u) != StationOf(units.front());
    });
    std::vector<std::vector<std::string>> rows = {{"slot", "time", "port", "model", "firmware",
                                                   "serial", "result", "duration", "code",
                                                   "reason"}};
    UnitTally tally;
    for (const UnitRecord& u : units) {
        rows.push_back({TerminalText(SocketText(u)), TerminalText(u.time), TerminalText(u.port),
                        TerminalText(u.model), TerminalText(u.firmware), TerminalText(u.serial),
                        std::string(UnitResultName(u.result)), DurationText(u.durationMs),
                        TerminalText(u.reasonCode), TerminalText(ReasonText(u))});
        tally.Count(u.result);
    }
    // Lot and operator lead only where a station was given them, so that older records and
    // stations without them keep their table; the station comes first of all.
    LeadWithWhereAny(rows, units, "operator", &UnitRecord::operatorName);
    LeadWithWhereAny(rows, units, "lot", &UnitRecord::lot);
    if (stations) {
        rows.front().insert(rows.front().begin(), "station");
        for (std::size_t r = 1; r < rows.size(); ++r) {
            rows[r].insert(rows[r].begin(), TerminalText(StationOf(units[r - 1])));
        }
    }
    WriteColumns(rows, out);
    out << tally.Total() << " units: " << tally.Text() << '\n';
}

void WriteUnitCsv(std::span<const UnitRecord> units, std::ostream& out) {
    // The mark tells spreadsheets that the file is UTF-8 ("não", not "nÃ£o").
    out << "\xEF\xBB\xBF"
           "time,host,model,firmware,serial,port,script,block_hex,block_crc,result,reason,"
           "duration_ms,warning,serial_source,reason_code,location,slot,station,lot,operator\n";
    for (const UnitRecord& u : units) {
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
    }
}

void WriteUnitJson(std::span<const UnitRecord> units, std::ostream& out) {
    for (const UnitRecord& u : units) {
        out << "{\"time\":" << JsonString(u.time) << ",\"host\":" << JsonString(u.host)
            << ",\"model\":" << JsonString(u.model) << ",\"firmware\":" << JsonString(u.firmware)
            << ",\"serialNumber\":" << JsonString(u.serial) << ",\"port\":" << JsonString(u.port)
            << ",\"script\":" << JsonString(u.script) << ",\"block\":" << JsonString(u.blockHex)
            << ",\"blockCrc\":" << JsonString(u.blockCrc)
            << ",\"result\":" << JsonString(UnitResultName(u.result))
            << ",\"reason\":" << JsonString(u.reason)
            << ",\"reasonCode\":" << JsonString(u.reasonCode) << ",\"durationMs\":" << u.durationMs
            << ",\"warning\":" << JsonString(u.warning)
            << ",\"serialSource\":" << JsonString(u.serialSource)
            << ",\"location\":" << JsonString(u.location) << ",\"slot\":" << JsonString(u.slot)
            << ",\"station\":" << JsonString(u.station) << ",\"lot\":" << JsonString(u.lot)
            << ",\"operator\":" << JsonString(u.operatorName) << "}\n";
    }
}

} // namespace kardiv
