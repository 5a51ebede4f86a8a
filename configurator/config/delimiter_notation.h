// The notation of the sixteen delimiter fields: control names ("STX", "CR"), caret forms ("^A"),
// the cedilla and single characters, and their byte encoding in a reader's delimiter groups.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kardiv {

inline constexpr std::uint8_t CtrlPrefix = 0x11;
inline constexpr std::uint8_t ShiftPrefix = 0x12;
inline constexpr std::uint8_t CtrlShiftPrefix = 0x13;
inline constexpr std::uint8_t CedillaByte = 0x7F;

// Names of the bytes 1 to 32 as decoding writes them (index = byte; index 0 is empty).
// Byte 13 is written "CR"; "ENTER" is its second name, accepted when encoding.
extern const std::array<std::string_view, 33> ControlNames;

// The characters a HID reader types with Shift held: bit n is bit (n mod 8) of byte n div 8.
extern const std::array<std::uint8_t, 32> ShiftedSet;
bool IsShifted(std::uint8_t b);

// Zero, one or two bytes for one delimiter text; hid selects the USB HID interface.
std::vector<std::uint8_t> EncodeDelimiter(std::string_view text, bool hid);

// Whether the text, its blanks and controls at either end aside, is empty or one of the
// notation's forms: a name, one character (the cedilla among them), or "^" with at most one
// character. Any other text of several characters programs its first byte only ("ENTRE" as "E").
bool IsNotationText(std::string_view text);

struct DecodedDelimiter {
    std::string text;   // one byte of a raw character is kept as it is, valid UTF-8 or not
    std::size_t length; // bytes the item occupies: 1, or 2 with a prefix
};

// The item at position (which must lie inside bytes and not hold the group terminator 0x00).
// A prefix takes the byte after it whatever its value; a prefix that is the last byte of bytes
// takes 0x00.
DecodedDelimiter DecodeDelimiter(std::span<const std::uint8_t> bytes, std::size_t position,
                                 bool hid);

} // namespace kardiv
