#include "delimiter_notation.h"

#include "text_chars.h"

#include <optional>

namespace kardiv {

const std::array<std::string_view, 33> ControlNames = {
    "",    "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "TAB", "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US",  "SPC",
};

const std::array<std::uint8_t, 32> ShiftedSet = {
    0x00, 0x00, 0x00, 0x00, 0x7A, 0x0F, 0x00, 0xD4, 0x01, 0x00, 0x00, 0xC0, 0x01, 0x00, 0x00, 0x38,
};

// Byte 65, for example, is looked up as bit 1 of entry 8.
bool IsShifted(std::uint8_t b) {
    return (ShiftedSet[b / 8] >> (b % 8) & 1) != 0;
}

namespace {

constexpr std::uint8_t EnterByte = 13;

std::optional<std::uint8_t> NamedByte(std::string_view upper) {
    if (upper == "ENTER") {
        return EnterByte;
    }
    // Starts at 1 because entry 0 is an empty placeholder, not a name.
    for (std::size_t b = 1; b < ControlNames.size(); ++b) {
        if (upper == ControlNames[b]) {
            return static_cast<std::uint8_t>(b);
        }
    }
    return std::nullopt;
}

// Needs a non-empty text. Names are tried first, or "STX" would be taken as the letter S; a text
// that matches nothing counts by its first byte alone.
std::uint8_t BaseByte(std::string_view upper) {
    if (auto named = NamedByte(upper)) {
        return *named;
    }
    if (upper == "\xC3\x87" || upper == "\xC3\xA7") {
        return CedillaByte;
    }
    if (upper.front() == '^') {
        return upper.size() > 1 ? static_cast<std::uint8_t>(upper[1]) : 0x00;
    }
    return static_cast<std::uint8_t>(upper.front());
}

std::string OneByteText(std::uint8_t b) {
    return std::string(1, static_cast<char>(b));
}

// Byte 13 reads "ENTER" under HID and "CR" otherwise. HID names just four bytes and returns the
// rest raw.
std::string SingleByteText(std::uint8_t b, bool hid) {
    if (hid) {
        switch (b) {
        case 9:
            return "TAB";
        case EnterByte:
            return "ENTER";
        case 32:
            return "SPC";
        case CedillaByte:
            return "\xC3\x87";
        default:
            return OneByteText(b);
        }
    }
    if (b >= 1 && b <= 32) {
        return std::string(ControlNames[b]);
    }
    return OneByteText(b);
}

} // namespace

// Without HID, "STX" gives 0x02 and "^A" gives 0x11 0x41. A caret and Shift together share the
// single prefix 0x13, so the result never exceeds two bytes.
std::vector<std::uint8_t> EncodeDelimiter(std::string_view text, bool hid) {
    std::string_view trimmed = TrimControls(text);
    if (trimmed.empty()) {
        return {};
    }
    std::uint8_t base = BaseByte(UpperAscii(trimmed));
    bool caret = trimmed.front() == '^';
    bool shifted = hid && IsShifted(base);
    std::vector<std::uint8_t> bytes;
    if (caret || shifted) {
        bytes.push_back(caret && shifted ? CtrlShiftPrefix : caret ? CtrlPrefix : ShiftPrefix);
    }
    bytes.push_back(base);
    return bytes;
}

bool IsNotationText(std::string_view text) {
    const std::string_view trimmed = TrimControls(text);
    if (NamedByte(UpperAscii(trimmed))) {
        return true;
    }
    const std::size_t character = trimmed.starts_with('^') ? 1 : 0;
    return trimmed.size() - character <= CharLength(trimmed, character);
}

DecodedDelimiter DecodeDelimiter(std::span<const std::uint8_t> bytes, std::size_t position,
                                 bool hid) {
    std::uint8_t b = bytes[position];
    // Prefixes are tested before names, on both interfaces. 0x13 0x41 becomes "^A" with length 2;
    // the Shift part is left out of the text because encoding works it out again from the
    // character.
    if (b == CtrlPrefix || b == CtrlShiftPrefix || b == ShiftPrefix) {
        std::uint8_t next = position + 1 < bytes.size() ? bytes[position + 1] : 0x00;
        std::string text = b == ShiftPrefix ? "" : "^";
        return {text + OneByteText(next), 2};
    }
    return {SingleByteText(b, hid), 1};
}

} // namespace kardiv
