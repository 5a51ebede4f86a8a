// The knock's lights on Windows' own keyboard state. Once a thread has a window, GetKeyState gives
// it the lock keys as they were when it last read its key messages, and the exchange reads none:
// the knock must go by its own taps from the second attempt on.
#include "knock_lights.h"
#include "lock_lights.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

namespace kardiv {
namespace {

LockStates TrueStates() {
    // The thread's states catch up with the keyboard's once it has read its queue.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&message);
    }
    return {GetKeyState(CapsLockVk) & 1, GetKeyState(NumLockVk) & 1, GetKeyState(ScrollLockVk) & 1};
}

class Win32KnockLightsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "the lock keys need the test run's X display";
        }
        // A shown window: its thread is then the one the key messages go to, and like Windows,
        // Wine keeps that thread's key states until it reads them.
        window = CreateWindowW(L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                               nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        keys.GetKeyState = [this](std::uint8_t vk) { return lights->KeyState(vk); };
        keys.TapLockKey = [this](std::uint8_t vk, std::uint16_t scan) {
            taps.push_back(vk == CapsLockVk ? 'C' : vk == NumLockVk ? 'N' : 'S');
            lights->TapLockKey(vk, scan);
        };
    }
    void TearDown() override {
        if (window != nullptr) {
            DestroyWindow(window);
        }
    }

    // Brings the keys to the states given, through the queue, as a user's presses would.
    void Start(LockStates start) {
        const LockStates now = TrueStates();
        if (now.caps != start.caps) {
            lights->TapLockKey(CapsLockKey.virtualKey, CapsLockKey.scanCode);
        }
        if (now.num != start.num) {
            lights->TapLockKey(NumLockKey.virtualKey, NumLockKey.scanCode);
        }
        if (now.scroll != start.scroll) {
            lights->TapLockKey(ScrollLockKey.virtualKey, ScrollLockKey.scanCode);
        }
        Sleep(50);
        const LockStates set = TrueStates();
        ASSERT_EQ(set.caps, start.caps);
        ASSERT_EQ(set.num, start.num);
        ASSERT_EQ(set.scroll, start.scroll);
    }

    HWND window = nullptr;
    std::unique_ptr<LockLights> lights = CreateLockLights();
    LockKeys keys;
    std::string taps;
};

TEST_F(Win32KnockLightsTest, EveryAttemptPlaysTheWholePatternAndTheKeysComeBack) {
    Start({0, 1, 0});
    KnockLights knock(keys, [] {
        Sleep(5);
        return true;
    });
    const LockStates before = knock.Read();
    std::vector<std::string> attempts;
    for (int attempt = 0; attempt < 3; ++attempt) {
        taps.clear();
        ASSERT_TRUE(knock.Play());
        attempts.push_back(taps);
    }
    knock.RestoreAfterPattern(before);
    // Num off first, then all on, all off, Num and Scroll on; later attempts turn Scroll and Num
    // off first.
    EXPECT_EQ(attempts, (std::vector<std::string>{"NCNSCNSNS", "SNCNSCNSNS", "SNCNSCNSNS"}));
    Sleep(50);
    const LockStates after = TrueStates();
    EXPECT_EQ(after.caps, 0);
    EXPECT_EQ(after.num, 1);
    EXPECT_EQ(after.scroll, 0);
}

} // namespace
} // namespace kardiv
