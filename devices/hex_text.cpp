/*
 * Converts between hex text and bytes, most significant digit first; the parsers rest on
 * HexDigitValue and report bad input as an empty optional, not as an exception.
 */
#include "hex_text.h"

namespace kardiv {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Empty text passes the even-length test and gives an empty vector, which differs from the empty
// optional of bad input.
std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text) {
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigitValue(text[i]);
        const int low = HexDigitValue(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

std::optional<std::uint16_t> ParseHex16(std::string_view text) {
    // The length is tested first so that exactly two bytes exist below: "0140" gives 0x01 and
    // 0x40, joined to 0x0140.
    const auto bytes = text.size() == 4 ? ParseHexBytes(text) : std::nullopt;
    if (!bytes) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>((*bytes)[0] << 8 | (*bytes)[1]);
}

std::string HexBytes(std::span<const std::uint8_t> bytes, std::string_view separator) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            text += separator;
        }
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

} // namespace kardiv
