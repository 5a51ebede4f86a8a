// Firmware revisions from which the reader information window shows more of the reader.
#pragma once

#include <cstdint>

namespace kardiv {

inline constexpr std::uint16_t TrackLineRevision = 0x0150;
inline constexpr std::uint16_t SerialNumberRevision = 0x9999;

} // namespace kardiv
