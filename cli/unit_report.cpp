#include "unit_report.h"

#include "settings_json.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ostream>
#include <vector>

namespace kardiv {
namespace {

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

} // namespace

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
    }
}

std::string UnitTally::Text() const {
    return std::to_string(done) + " done, " + std::to_string(failed) + " failed, " +
           std::to_string(interrupted) + " interrupted, " + std::to_string(skipped) + " skipped";
}

void WriteUnitTable(std::span<const UnitRecord> units, std::ostream& out) {
    constexpr std::size_t Columns = 8;
    std::vector<std::array<std::string, Columns>> rows = {
        {"time", "port", "model", "firmware", "serial", "result", "duration", "reason"}};
    UnitTally tally;
    for (const UnitRecord& u : units) {
        rows.push_back({u.time, u.port, u.model, u.firmware, u.serial,
                        std::string(UnitResultName(u.result)), DurationText(u.durationMs),
                        u.reason});
        tally.Count(u.result);
    }
    std::array<std::size_t, Columns> width{};
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < Columns; ++c) {
            width[c] = std::max(width[c], row[c].size());
        }
    }
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c + 1 < Columns; ++c) {
            line += row[c] + std::string(width[c] - row[c].size() + 2, ' ');
        }
        line += row[Columns - 1];
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }
    out << tally.Total() << " units: " << tally.Text() << '\n';
}

void WriteUnitCsv(std::span<const UnitRecord> units, std::ostream& out) {
    out << "time,host,model,firmware,serial,port,script,block_hex,block_crc,result,reason,"
           "duration_ms\n";
    for (const UnitRecord& u : units) {
        for (const std::string* field : {&u.time, &u.host, &u.model, &u.firmware, &u.serial,
                                         &u.port, &u.script, &u.blockHex, &u.blockCrc}) {
            out << CsvField(*field) << ',';
        }
        out << UnitResultName(u.result) << ',' << CsvField(u.reason) << ',' << u.durationMs << '\n';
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
            << ",\"reason\":" << JsonString(u.reason) << ",\"durationMs\":" << u.durationMs
            << "}\n";
    }
}

} // namespace kardiv
