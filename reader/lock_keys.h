// How the knock reads and flips the keyboard's lock keys. A platform backend fills it in; without
// one there are no lock keys, and the knock sends only its probe, with the same timing.
#pragma once

#include <cstdint>
#include <functional>

namespace kardiv {

// Named apart from the Windows macros of the same keys, which front ends include beside this.
inline constexpr std::uint8_t CapsLockVk = 0x14;
inline constexpr std::uint8_t NumLockVk = 0x90;
inline constexpr std::uint8_t ScrollLockVk = 0x91;
inline constexpr std::uint16_t CapsLockScan = 0x3A;
inline constexpr std::uint16_t NumLockScan = 0x145; // above 0xFF: an extended key
inline constexpr std::uint16_t ScrollLockScan = 0x46;

struct LockKeys {
    // 1: on (toggled, not held), 0: off; any other value counts as neither.
    std::function<int(std::uint8_t virtualKey)> GetKeyState = [](std::uint8_t) { return -1; };
    // One press and release of the key.
    std::function<void(std::uint8_t virtualKey, std::uint16_t scanCode)> TapLockKey =
        [](std::uint8_t, std::uint16_t) {};
};

} // namespace kardiv
