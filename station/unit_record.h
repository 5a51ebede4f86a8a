// One reader as the provisioning station handled it: a row of the station's record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kardiv {

// How a unit ended. Only Done means the reader holds the script's block; Interrupted is a reader
// that left (or a station that was stopped) before that could be known.
enum class UnitResult { Done, Failed, Interrupted, Skipped };

std::string_view UnitResultName(UnitResult result);
// False for a name no version of the record writes.
bool ParseUnitResult(std::string_view name, UnitResult& result);

struct UnitRecord {
    std::string time; // UTC, "2026-12-14T14:30:05.123Z"
    std::string host;
    std::string model;
    std::string firmware; // four hex digits
    std::string serial;
    std::string port;
    std::string script;   // the script's file name as given
    std::string blockHex; // the 60 bytes programmed; empty when no block was built
    std::string blockCrc; // its CRC, four hex digits
    UnitResult result = UnitResult::Failed;
    std::string reason; // why a unit was not done; empty when it was
    std::int64_t durationMs = 0;

    bool operator==(const UnitRecord&) const = default;
};

} // namespace kardiv
