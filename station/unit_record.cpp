#include "unit_record.h"

#include <array>
#include <utility>

namespace kardiv {
namespace {

constexpr std::array<std::pair<UnitResult, std::string_view>, 4> ResultNames = {{
    {UnitResult::Done, "done"},
    {UnitResult::Failed, "failed"},
    {UnitResult::Interrupted, "interrupted"},
    {UnitResult::Skipped, "skipped"},
}};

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
