/*
 * Checks, without needing a display, how a scan code is split into the byte to send and the
 * extended flag, and how the backend without lock keys behaves.
 */
#include "lock_lights.h"

#include <array>
#include <cstdlib>
#include <gtest/gtest.h>

namespace kardiv {
namespace {

TEST(LockLights, ScanCodesAboveAByteAreExtendedKeys) {
    struct Case {
        int scanCode;
        std::uint8_t sent;
        bool extended;
    };
    // 0xFF is the upper edge: it still fits a byte and is not extended.
    for (const Case c :
         {Case{CapsLockKey.scanCode, 0x3A, false}, Case{NumLockKey.scanCode, 0x45, true},
          Case{ScrollLockKey.scanCode, 0x46, false}, Case{0xFF, 0xFF, false}}) {
        const ScanCodeParts parts = SplitScanCode(c.scanCode);
        EXPECT_EQ(parts.scanCode, c.sent) << c.scanCode;
        EXPECT_EQ(parts.extended, c.extended) << c.scanCode;
    }
}

TEST(LockLights, WithoutADisplayThereAreNoLockKeys) {
    const auto lights = CreateNoLockLights();
    EXPECT_FALSE(lights->HasLockKeys());
    // The tap must be harmless and change nothing, so the state still reads off.
    lights->TapLockKey(CapsLockKey.virtualKey, CapsLockKey.scanCode);
    EXPECT_EQ(lights->KeyState(CapsLockKey.virtualKey), KeyStateOff);
}

} // namespace
} // namespace kardiv
