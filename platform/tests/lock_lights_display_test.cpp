// The X11 backend on the test display (skipped without one).
#include "lock_lights.h"

#include <array>
#include <cstdlib>
#include <gtest/gtest.h>

namespace kardiv {
namespace {

// Works on the display's real lock states, so each test has to leave them as it found them. A skip
// in SetUp keeps the test body from running, so the bodies use lights without checking it.
class DisplayLockLights : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            GTEST_SKIP() << "no X display";
        }
        lights = CreateLockLights();
        if (!lights->HasLockKeys()) {
            GTEST_SKIP() << "the display has no XKB or XTest";
        }
    }

    using States = std::array<int, 3>;
    // The order Caps, Num, Scroll is shared with the key arrays below; an index means the same key
    // in all of them.
    States Read() {
        return {lights->KeyState(CapsLockKey.virtualKey), lights->KeyState(NumLockKey.virtualKey),
                lights->KeyState(ScrollLockKey.virtualKey)};
    }
    void Tap(const LockKey& key) { lights->TapLockKey(key.virtualKey, key.scanCode); }
    // A tap only toggles, so the keys already in the wanted state must be left alone.
    void SetTo(const States& wanted) {
        const LockKey keys[] = {CapsLockKey, NumLockKey, ScrollLockKey};
        const States now = Read();
        for (int i = 0; i < 3; ++i) {
            if (now[i] != wanted[i]) {
                Tap(keys[i]);
            }
        }
    }
    // One attempt of the knock, then the restore, as the reader exchange drives them (without
    // the pauses, which only matter to the reader watching).
    void Knock(const States& before) {
        // The pattern has to start with all three off, whatever the caller set.
        const States now = Read();
        if (now[2] == KeyStateOn) {
            Tap(ScrollLockKey);
        }
        if (now[1] == KeyStateOn) {
            Tap(NumLockKey);
        }
        if (now[0] == KeyStateOn) {
            Tap(CapsLockKey);
        }
        // Two taps on each key cancel out, so all three are off again after the loop.
        for (int round = 0; round < 2; ++round) {
            Tap(CapsLockKey);
            Tap(NumLockKey);
            Tap(ScrollLockKey);
        }
        // One more tap each leaves Num and Scroll on and Caps off, which is why the restore below
        // taps Caps if it was on, but the others if they were off. From {1, 0, 1}, it taps Caps
        // and Num and leaves Scroll.
        Tap(NumLockKey);
        Tap(ScrollLockKey);
        EXPECT_EQ(Read(), (States{KeyStateOff, KeyStateOn, KeyStateOn}));
        if (before[0] == KeyStateOn) {
            Tap(CapsLockKey);
        }
        if (before[1] == KeyStateOff) {
            Tap(NumLockKey);
        }
        if (before[2] == KeyStateOff) {
            Tap(ScrollLockKey);
        }
    }

    std::unique_ptr<LockLights> lights;
};

TEST_F(DisplayLockLights, TapTogglesEachKeyAndAgainRestoresIt) {
    const States start = Read();
    const LockKey keys[] = {CapsLockKey, NumLockKey, ScrollLockKey};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Tap(keys[i]);
        States toggled = start;
        toggled[i] = start[i] == KeyStateOn ? KeyStateOff : KeyStateOn;
        EXPECT_EQ(Read(), toggled);
        Tap(keys[i]);
        EXPECT_EQ(Read(), start);
    }
}

TEST_F(DisplayLockLights, KnockPatternLeavesTheStatesAsTheyWere) {
    const States original = Read();
    // The eight masks cover every combination of the three keys: mask 5 gives {1, 0, 1}, Caps and
    // Scroll on. The bits are compared with KeyState's results as they are, so those must be 0 and
    // 1.
    for (int mask = 0; mask < 8; ++mask) {
        const States before{mask & 1, (mask >> 1) & 1, (mask >> 2) & 1};
        SCOPED_TRACE(mask);
        SetTo(before);
        ASSERT_EQ(Read(), before);
        Knock(before);
        EXPECT_EQ(Read(), before);
    }
    SetTo(original);
}

} // namespace
} // namespace kardiv
