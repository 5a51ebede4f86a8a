/*
 * Turns single bytes into four-character names such as "<C7>" and back, and uses the names to make
 * a delimiter text showable. DelimiterDisplayText walks the text by whole characters, asks
 * IsRawByte about each and replaces just the raw ones; ByteNameAt reads one name back at a given
 * position.
 */
#include "byte_names.h"

#include "text_chars.h"

namespace kardiv {
namespace {

constexpr std::string_view HexDigits = "0123456789ABCDEF";
constexpr std::size_t NameLength = 4;
constexpr std::uint8_t Space = 0x20;
constexpr std::uint8_t Delete = 0x7F;

std::size_t HexValue(char c) {
    return HexDigits.find(c);
}

} // namespace

std::string ByteName(std::uint8_t b) {
    return {'<', HexDigits[b >> 4], HexDigits[b & 0x0F], '>'};
}

NamedByte ByteNameAt(std::string_view text, std::size_t pos) {
    // The size test comes first, so that pos + 3 lies inside the text when it is read.
    if (text.size() < pos + NameLength || text[pos] != '<' || text[pos + 3] != '>') {
        return {};
    }
    // Only upper-case digits are found, so "<c7>" is no name; for "<C7>" the values 12 and 7 give
    // 0xC7.
    const std::size_t high = HexValue(text[pos + 1]);
    const std::size_t low = HexValue(text[pos + 2]);
    if (high == std::string_view::npos || low == std::string_view::npos) {
        return {};
    }
    return {static_cast<std::uint8_t>(high << 4 | low), NameLength};
}

bool IsRawByte(std::string_view text, std::size_t pos) {
    if (CharLength(text, pos) != 1) {
        return false;
    }
    const auto b = static_cast<std::uint8_t>(text[pos]);
    return b < Space || b >= Delete;
}

std::string DelimiterDisplayText(std::string_view text) {
    std::string shown;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = CharLength(text, pos);
        if (IsRawByte(text, pos)) {
            shown += ByteName(static_cast<std::uint8_t>(text[pos]));
        } else {
            shown += text.substr(pos, length);
        }
        pos += length;
    }
    return shown;
}

} // namespace kardiv
