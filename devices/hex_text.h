// Hex digits as the programs read and write them: USB ids, firmware revisions, block bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kardiv {

// The value of one hex digit (either case), -1 for any other character.
int HexDigitValue(char c);
// Pairs of hex digits (either case), nothing else; nothing for an odd count or another character.
std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text);
// Exactly four hex digits.
std::optional<std::uint16_t> ParseHex16(std::string_view text);
std::string HexBytes(std::span<const std::uint8_t> bytes, std::string_view separator = "");

} // namespace kardiv
