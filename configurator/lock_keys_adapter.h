// The knock's lock keys taken from a platform's lock lights.
#pragma once

#include "lock_keys.h"
#include "lock_lights.h"

namespace kardiv {

inline LockKeys LockKeysOf(LockLights& lights) {
    LockKeys keys;
    keys.GetKeyState = [&lights](std::uint8_t virtualKey) { return lights.KeyState(virtualKey); };
    keys.TapLockKey = [&lights](std::uint8_t virtualKey, std::uint16_t scanCode) {
        lights.TapLockKey(virtualKey, scanCode);
    };
    return keys;
}

} // namespace kardiv
