// One reader as the provisioning station handled it: a row of the station's record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kardiv {

// How a unit ended. Only Done means the reader holds the script's block; Interrupted is a reader
// that left (or a station that was stopped) before that could be known. Unknown is a row whose
// result no version of this program writes (the record was changed by another program).
enum class UnitResult { Done, Failed, Interrupted, Skipped, Unknown };

std::string_view UnitResultName(UnitResult result);
// False for a name no version of the record writes.
bool ParseUnitResult(std::string_view name, UnitResult& result);

// Where the unit's serial number came from. Only a serial the reader reports names the unit;
// without one the system names the device by where it is plugged in (Socket), and such a name is
// shared by every reader that comes to that socket. None: no name at all.
enum class SerialSource { Device, Socket, None };

std::string_view SerialSourceName(SerialSource source);

// Each field is a column of both records and of the report, with its row in unit_columns.cpp.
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
    std::string warning;                 // what the window said of a done unit
    std::string serialSource = "device"; // SerialSourceName; empty in rows of older stations
    // Why the unit was not done, as a stable word ("no-answer", "mismatch"); empty for a done
    // unit and in rows of older stations, which have the reason's text alone.
    std::string reasonCode;
    // Made by the station when the unit starts (NewUnitId); empty in rows of older stations.
    std::string unitId{};
    // Where the reader was plugged in (the USB port path such as "1-2.3" on Linux, the system's
    // location text on Windows) and the technician's label for that socket; empty in rows of
    // older stations, and the slot also where the slot map names no label for the location.
    std::string location{};
    std::string slot{};
    // The station that wrote the unit (--station, else its host name); empty in SQLite records
    // of older versions, whose units are known by their host names.
    std::string station{};
    // The batch the unit was made in and who ran the station (--lot, --operator); empty where
    // the station was given none and in rows of older stations.
    std::string lot{};
    std::string operatorName{};

    bool operator==(const UnitRecord&) const = default;
};

// What a started unit of a station that ended is marked with when the next station starts.
inline constexpr std::string_view AbandonedReason =
    "the station ended while it was writing this reader; check the reader before it is used";
inline constexpr std::string_view AbandonedCode = "abandoned";

// The reason code of a started unit as it is read.
inline constexpr std::string_view NoOutcomeCode = "no-outcome";

// The result column as a record stores it, read into the unit: "started" (a station ended, or
// is still at work, before the outcome was written) reads as interrupted, a result no version
// writes as Unknown with the stored reason kept after why.
void ReadStoredResult(std::string_view stored, UnitRecord& unit);
// The duration column as a record stores it (none for NULL), read after the result: a value no
// version writes (not a whole number of milliseconds from 0 up to the largest 64-bit one) makes
// the unit Unknown, its duration 0 and its reason say what was stored and the recorded result.
void ReadStoredDuration(const std::optional<std::string>& stored, UnitRecord& unit);

} // namespace kardiv
