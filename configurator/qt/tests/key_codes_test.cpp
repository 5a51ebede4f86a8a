#include "key_codes.h"

#include <gtest/gtest.h>
#include <string>

namespace kardiv {
namespace {

// X keycodes of an ABNT2 keyboard's keys and what a delimiter capture writes for them; the
// punctuation keys are where a layout-based mapping would go wrong.
struct PhysicalKey {
    unsigned keycode;
    unsigned state;
    std::uint16_t vk;
    const char* captured; // nullptr: ignored
};

const PhysicalKey AbntKeys[] = {
    {47, 0, 186, "Ç"},
    {47, XShiftMask, 186, "Ç"},
    {97, 0, 193, "/"},
    {97, XShiftMask, 193, nullptr}, // the ? is not a delimiter
    {94, 0, 226, "\\"},
    {94, XShiftMask, 226, "|"},
    {129, 0, 194, "."},
    {61, XShiftMask, 191, ":"},
    {35, 0, 221, "["},
    {51, XShiftMask, 220, "}"},
    {34, 0, 219, nullptr},
    {48, XShiftMask, 222, nullptr}, // dead keys
    {49, XShiftMask, 192, nullptr},
    {20, XShiftMask, 189, "_"},
    {21, 0, 187, "="},
    {14, XShiftMask, 53, nullptr}, // Shift+5
    {16, XShiftMask, 55, "&"},
    {38, XShiftMask, 'A', "A"},
    {56, XControlMask, 'B', "^B"},
    {56, XControlMask | XMod1Mask, 'B', "B"},
    {56, XControlMask | XMod5Mask, 'B', "B"}, // AltGr+Ctrl
    {10, XControlMask, '1', "1"},
    {36, 0, 13, "ENTER"},
    {104, 0, 13, "ENTER"}, // both Enter keys
    {65, 0, 32, "SPC"},
    {23, 0, 9, "TAB"},
    {63, 0, 106, "*"},
    {106, 0, 111, "/"},
    {82, 0, 109, "-"},
    {86, 0, 107, "+"},
    {67, 0, 112, nullptr},
    {96, 0, 123, nullptr},
};

TEST(KeyCodesTest, EachAbntKeyYieldsItsRow) {
    for (const PhysicalKey& k : AbntKeys) {
        SCOPED_TRACE("keycode " + std::to_string(k.keycode));
        const std::uint16_t vk = VirtualKeyForKeycode(k.keycode, true);
        EXPECT_EQ(vk, k.vk);
        const auto text = AbntKeyTable(KeyColumn::Capture, vk, ShiftForXState(k.state));
        if (k.captured == nullptr) {
            EXPECT_FALSE(text.has_value()) << *text;
        } else {
            EXPECT_EQ(text.value_or("(ignored)"), k.captured);
        }
    }
}

TEST(KeyCodesTest, KeypadFollowsNumLock) {
    const unsigned keypad[] = {90, 87, 88, 89, 83, 84, 85, 79, 80, 81};
    for (unsigned digit = 0; digit < 10; ++digit) {
        EXPECT_EQ(VirtualKeyForKeycode(keypad[digit], true), 96 + digit);
    }
    EXPECT_EQ(VirtualKeyForKeycode(79, false), 36); // Home
    EXPECT_EQ(VirtualKeyForKeycode(91, false), 46); // Delete
    EXPECT_EQ(VirtualKeyForKeycode(91, true), 110);
    // The monitor shows keypad digits by the default rule: the grave accent, then a to i.
    EXPECT_EQ(AbntKeyTable(KeyColumn::Monitor, VirtualKeyForKeycode(90, true), 0), "`");
    EXPECT_EQ(AbntKeyTable(KeyColumn::Monitor, VirtualKeyForKeycode(81, true), 0), "i");
}

TEST(KeyCodesTest, UnknownKeycodesAndStateBits) {
    EXPECT_EQ(VirtualKeyForKeycode(0, true), 0);
    EXPECT_EQ(VirtualKeyForKeycode(8, true), 0);
    EXPECT_EQ(VirtualKeyForKeycode(255, true), 0);
    // Caps Lock (0x02) and Num Lock are not shift bits.
    EXPECT_EQ(ShiftForXState(0x02 | XMod2Mask), 0);
    EXPECT_EQ(ShiftForXState(XShiftMask | XControlMask | XMod1Mask), ShiftBit | CtrlBit | AltBit);
}

} // namespace
} // namespace kardiv
