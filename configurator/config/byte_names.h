// Bytes that a text cannot show as themselves: a raw control character, or a byte above 0x7F
// outside a well-formed UTF-8 sequence. A read-back yields both, because the decoder keeps the
// reader's byte as it is; shown as a character, a raw 0xC7 would pass for the "Ç" that programs
// 0x7F. Such a byte is named by its code in angle brackets, "<C7>", next to the card monitor's
// "<STX>"; short enough for a delimiter field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kardiv {

// "<HH>" with two upper-case hex digits.
std::string ByteName(std::uint8_t b);

struct NamedByte {
    std::uint8_t byte = 0;
    std::size_t length = 0; // bytes the name takes in the text; 0 when no name starts there
};
// The byte name that starts at pos, exactly as ByteName writes it.
NamedByte ByteNameAt(std::string_view text, std::size_t pos);

// The character at pos is a single byte that cannot be shown as itself (see above).
bool IsRawByte(std::string_view text, std::size_t pos);

// A delimiter text as a window shows it: raw bytes by their names, everything else as it is.
std::string DelimiterDisplayText(std::string_view text);

} // namespace kardiv
