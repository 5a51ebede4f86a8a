// X11 key events as the main window's key handler expects them: the Windows virtual-key code of
// the physical key on a Brazilian ABNT2 keyboard, and the Shift, Alt and Ctrl bits. The key is
// taken from its X keycode, so each key yields its ABNT2 code whatever layout is active.
#pragma once

#include "abnt_key_table.h"

#include <cstdint>

namespace kardiv {

// X modifier state bits as the server reports them.
inline constexpr unsigned XShiftMask = 0x01;
inline constexpr unsigned XControlMask = 0x04;
inline constexpr unsigned XMod1Mask = 0x08; // Alt
inline constexpr unsigned XMod2Mask = 0x10; // Num Lock
inline constexpr unsigned XMod5Mask = 0x80; // AltGr (ISO level 3)

// 0 for a keycode that stands for no key of the ABNT2 keyboard. numLock picks the keypad's
// digits over its navigation keys.
std::uint16_t VirtualKeyForKeycode(unsigned keycode, bool numLock);

// AltGr counts as Ctrl+Alt, as Windows reports it.
ShiftState ShiftForXState(unsigned state);

} // namespace kardiv
