// The keyboard lock lights the knock flashes for a reader in HID mode: read Caps, Num and Scroll
// Lock and tap them, with the same codes on every platform.
#pragma once

#include <cstdint>
#include <memory>

namespace kardiv {

struct LockKey {
    int virtualKey;
    int scanCode; // above 0xFF: an extended key, whose low byte is sent
};

inline constexpr LockKey CapsLockKey{0x14, 0x3A};
inline constexpr LockKey NumLockKey{0x90, 0x145};
inline constexpr LockKey ScrollLockKey{0x91, 0x46};

// Key state values: exactly 1 is on (toggled, not held), exactly 0 off; anything else (the key
// held down) counts as neither.
inline constexpr int KeyStateOff = 0;
inline constexpr int KeyStateOn = 1;

struct ScanCodeParts {
    std::uint8_t scanCode;
    bool extended;
};
ScanCodeParts SplitScanCode(int scanCode);

class LockLights {
public:
    virtual ~LockLights() = default;
    // False on a machine without a keyboard display: states read 0 and taps do nothing.
    virtual bool HasLockKeys() const = 0;
    // The toggle state of a lock key by its virtual key code (0x14, 0x90, 0x91).
    virtual int KeyState(int virtualKey) = 0;
    // One press and release of the key, injected as if typed.
    virtual void TapLockKey(int virtualKey, int scanCode) = 0;
};

// The lock lights of this machine's keyboard display (X11: the display in DISPLAY); without
// one, the backend with no lock keys.
std::unique_ptr<LockLights> CreateLockLights();
// The backend with no lock keys.
std::unique_ptr<LockLights> CreateNoLockLights();

} // namespace kardiv
