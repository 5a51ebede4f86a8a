// The times a station writes in its record, read back as numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kardiv {

// "2026-12-14T14:30:05.123Z" (the seconds' fraction and the Z optional) as milliseconds since
// 1970; none for any other text.
std::optional<std::int64_t> ParseRecordTime(std::string_view text);

} // namespace kardiv
