// What each key of the Brazilian ABNT2 keyboard stands for, by Windows virtual-key code and the
// three shift bits: one column for capturing a delimiter, one for the card monitor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kardiv {

using ShiftState = std::uint8_t;
inline constexpr ShiftState ShiftBit = 0x01;
inline constexpr ShiftState AltBit = 0x02;
inline constexpr ShiftState CtrlBit = 0x04;

enum class KeyColumn { Capture, Monitor };

// The text of a key press in the given column, or nothing for a key that column ignores.
// dlpChecked matters only for the capture of the ";" key (191 without Shift).
// The monitor's Enter is "<ENTER>" (the caller also breaks the line); its Shift+7 is "&&", which
// a label shows as one ampersand.
std::optional<std::string> AbntKeyTable(KeyColumn column, std::uint16_t key, ShiftState shift,
                                        bool dlpChecked = false);

} // namespace kardiv
