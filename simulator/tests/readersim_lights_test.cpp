// A HID reader that watches the lock lights answers the knock probe only after the light
// pattern showed on the X display (skipped without one).
#include "hex_text.h"
#include "lock_lights.h"
#include "sim_process.h"
#include "swipe_formatter.h"
#include "u_serialst.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace kardiv {
namespace {

constexpr int Port = 22;

bool Probe() {
    send_data_rs(Port, 0x45);
    std::uint8_t b = 0;
    return Wait_Data_Rs(Port, &b, 1, 100) >= 1 && b == 0x45;
}

void Tap(LockLights& lights, const LockKey& key) {
    lights.TapLockKey(key.virtualKey, key.scanCode);
}

bool On(LockLights& lights, const LockKey& key) {
    return lights.KeyState(key.virtualKey) == KeyStateOn;
}

// One attempt of the pattern with the configurator's timing: all off, all on, all off, then
// Num and Scroll Lock on.
void FlashPattern(LockLights& lights) {
    for (const LockKey& key : {ScrollLockKey, NumLockKey, CapsLockKey}) {
        if (On(lights, key)) {
            Tap(lights, key);
        }
    }
    Wait_ms(100);
    for (int round = 0; round < 2; ++round) {
        Tap(lights, CapsLockKey);
        Tap(lights, NumLockKey);
        Tap(lights, ScrollLockKey);
        Wait_ms(100);
    }
    Tap(lights, NumLockKey);
    Tap(lights, ScrollLockKey);
    Wait_ms(100);
}

std::string HidBlockHex() {
    ConfigBuffer block = FactoryBlock();
    block[TConfigBlock::InterfaceOptions] = ReaderHidBit;
    return HexBytes(std::span(block.data(), TConfigBlock::Crc));
}

TEST(ReaderSimLights, HidReaderAnswersOnlyAfterTheLightPattern) {
    if (!std::getenv("DISPLAY")) {
        GTEST_SKIP() << "no X display";
    }
    const auto lights = CreateLockLights();
    if (!lights->HasLockKeys()) {
        GTEST_SKIP() << "the display has no XKB or XTest";
    }
    const bool caps = On(*lights, CapsLockKey);
    const bool num = On(*lights, NumLockKey);
    const bool scroll = On(*lights, ScrollLockKey);

    testing::SimProcess sim(Port, {"--watch-lights", "--block", HidBlockHex()});
    ASSERT_TRUE(Open_Comm(Port, 9600, 8, 0, 2, 0, 5, 25));
    EXPECT_FALSE(Probe());
    FlashPattern(*lights);
    EXPECT_TRUE(Probe());
    EXPECT_FALSE(Probe()); // each echo needs its own pattern
    EXPECT_TRUE(sim.WaitFor("lights knock seen"));

    // Back to the states from before, as the knock leaves them.
    if (caps) {
        Tap(*lights, CapsLockKey);
    }
    if (!num) {
        Tap(*lights, NumLockKey);
    }
    if (!scroll) {
        Tap(*lights, ScrollLockKey);
    }
}

} // namespace
} // namespace kardiv
