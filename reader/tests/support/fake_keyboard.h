// A keyboard's three lock keys for the knock, with every change recorded. It can also read as
// Windows does for a thread that reads no key messages: the states stay as they were.
#pragma once

#include "lock_keys.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kardiv::testing {

class FakeKeyboard {
public:
    std::map<std::uint8_t, int> state{{CapsLockVk, 1}, {NumLockVk, 0}, {ScrollLockVk, 0}};
    std::vector<std::string> shown; // "CNS" letters of the keys on, after each tap
    std::vector<std::chrono::steady_clock::time_point> tapped; // when, for each entry of shown
    std::function<void()> afterTap;                            // runs after every tap when set

    // From now on reads give the states as they are now, whatever the taps do.
    void LagReads() { lagged = state; }

    LockKeys Keys() {
        LockKeys keys;
        keys.GetKeyState = [this](std::uint8_t vk) { return lagged ? (*lagged)[vk] : state[vk]; };
        keys.TapLockKey = [this](std::uint8_t vk, std::uint16_t scan) {
            EXPECT_EQ(scan, vk == CapsLockVk  ? CapsLockScan
                            : vk == NumLockVk ? NumLockScan
                                              : ScrollLockScan);
            state[vk] ^= 1;
            shown.push_back(std::string(state[CapsLockVk] ? "C" : "") +
                            (state[NumLockVk] ? "N" : "") + (state[ScrollLockVk] ? "S" : ""));
            tapped.push_back(std::chrono::steady_clock::now());
            if (afterTap) {
                afterTap();
            }
        };
        return keys;
    }

private:
    std::optional<std::map<std::uint8_t, int>> lagged;
};

} // namespace kardiv::testing
