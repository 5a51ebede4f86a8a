/*
 * Converts results and serial sources to their names, and stored columns back into a unit. A value
 * that does not parse makes the unit Unknown, with the explanation put ahead of the reason already
 * there. The result is read before the duration, which may replace it.
 */
#include "unit_record.h"

#include <array>
#include <charconv>
#include <string>
#include <utility>

namespace kardiv {
namespace {

// Unknown has no entry, so the text "unknown" does not parse as a result and UnitResultName falls
// through to its default.
constexpr std::array<std::pair<UnitResult, std::string_view>, 4> ResultNames = {{
    {UnitResult::Done, "done"},
    {UnitResult::Failed, "failed"},
    {UnitResult::Interrupted, "interrupted"},
    {UnitResult::Skipped, "skipped"},
}};

// What a started row says when it is read: its station ended (or is still at work) before the
// outcome was written.
constexpr std::string_view NoOutcome = "no outcome recorded: the station ended while it was "
                                       "writing this reader (or is writing it now)";

} // namespace

std::string_view UnitResultName(UnitResult result) {
    for (const auto& [value, name] : ResultNames) {
        if (value == result) {
            return name;
        }
    }
    return "unknown";
}

bool ParseUnitResult(std::string_view name, UnitResult& result) {
    for (const auto& [value, known] : ResultNames) {
        if (known == name) {
            result = value;
            return true;
        }
    }
    return false;
}

// The unit's stored reason must be loaded first: an unrecognised result is put before it, while
// "started" replaces it.
void ReadStoredResult(std::string_view stored, UnitRecord& unit) {
    if (stored == "started") {
        unit.result = UnitResult::Interrupted;
        unit.reason = NoOutcome;
        unit.reasonCode = NoOutcomeCode;
    } else if (!ParseUnitResult(stored, unit.result)) {
        unit.result = UnitResult::Unknown;
        unit.reason = "result \"" + std::string(stored) + "\" is not one this kardiv-cli writes" +
                      (unit.reason.empty() ? "" : "; " + unit.reason);
    }
}

void ReadStoredDuration(const std::optional<std::string>& stored, UnitRecord& unit) {
    if (stored) {
        const char* end = stored->data() + stored->size();
        // A number may be stored and still refused: "12x" gives 12 but stops at the x, and "-5"
        // parses fully but is negative. Both end with a duration of 0.
        const auto [stop, ec] = std::from_chars(stored->data(), end, unit.durationMs);
        if (ec == std::errc() && stop == end && unit.durationMs >= 0) {
            return;
        }
    }
    unit.durationMs = 0;
    // Taken before the result is overwritten. For a result already Unknown it stays empty, as
    // there is no recorded outcome to name.
    const std::string recorded =
        unit.result == UnitResult::Unknown
            ? std::string()
            : " (recorded as " + std::string(UnitResultName(unit.result)) + ")";
    unit.result = UnitResult::Unknown;
    unit.reason = "duration " + (stored ? '"' + *stored + '"' : std::string("NULL")) +
                  " is not one this kardiv-cli writes" + recorded +
                  (unit.reason.empty() ? "" : "; " + unit.reason);
}

std::string_view SerialSourceName(SerialSource source) {
    switch (source) {
    case SerialSource::Device:
        return "device";
    case SerialSource::Socket:
        return "socket";
    case SerialSource::None:
        break;
    }
    return "none";
}

} // namespace kardiv
