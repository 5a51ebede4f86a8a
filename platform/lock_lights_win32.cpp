/*
 * Reads the lock keys with GetKeyState and taps them with injected keyboard events, press first
 * and release second.
 */
#include "lock_lights.h"

#include <windows.h>

namespace kardiv {

namespace {

class Win32LockLights final : public LockLights {
public:
    bool HasLockKeys() const override { return true; }
    // The low bit is the toggle and the high bit means held, so exactly 1 is on and not held.
    int KeyState(int virtualKey) override { return GetKeyState(virtualKey); }
    void TapLockKey(int virtualKey, int scanCode) override {
        const ScanCodeParts parts = SplitScanCode(scanCode);
        // Num Lock's 0x145 goes out as 0x45 with this flag, on the press and the release alike.
        const DWORD flags = parts.extended ? KEYEVENTF_EXTENDEDKEY : 0;
        const auto vk = static_cast<BYTE>(virtualKey);
        keybd_event(vk, parts.scanCode, flags, 0);
        keybd_event(vk, parts.scanCode, flags | KEYEVENTF_KEYUP, 0);
    }
};

} // namespace

std::unique_ptr<LockLights> CreateLockLights() {
    return std::make_unique<Win32LockLights>();
}

} // namespace kardiv
