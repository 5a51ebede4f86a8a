/*
 * Checks the step from a reader's key strokes to the physical keys it presses, and the choice of
 * keyboard from a configuration block. A table runs one stroke at a time through a layout, with or
 * without Mac mode, and compares both the presses and the text the stroke stands for. The same
 * character can sit on different positions, so a press has meaning only together with its
 * keyboard.
 */
#include "delimiter_notation.h"
#include "reader_keys.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kardiv {
namespace {

using ::testing::ElementsAreArray;

constexpr ReaderKeyboard Abnt2{ReaderLayout::Abnt2, false};
constexpr ReaderKeyboard Us{ReaderLayout::Us, false};
constexpr ReaderKeyboard Abnt2Mac{ReaderLayout::Abnt2, true};
constexpr ReaderKeyboard UsMac{ReaderLayout::Us, true};

TEST(ReaderKeyPresses, EachLayoutPressesItsOwnPositions) {
    // presses may be empty while meant is not: a character the layout has no key for still reports
    // the text that was intended, so the loss can be shown.
    struct Case {
        ReaderKeyboard keyboard;
        KeyStroke stroke;
        std::vector<PressedKey> presses;
        std::string meant;
    };
    // Follows a dead key, so that the accent comes out as a character of its own instead of
    // waiting for the next letter.
    const PressedKey space{KeyPosition::Space, false, false};
    for (const Case& c : {
             // Position 61 gives ; on ABNT2 but / on US. Byte 0x02 and B with the control flag
             // both end as position 56 with Ctrl and mean the same byte. A line feed is typed as
             // Return and reported as \r. Byte 0xE9 is reported as the two UTF-8 bytes C3 A9.
             Case{Abnt2, {'/', false, false}, {{KeyPosition::Abnt2Slash, false, false}}, "/"},
             Case{Abnt2, {'?', false, true}, {{KeyPosition::Abnt2Slash, true, false}}, "?"},
             Case{Abnt2, {';', false, false}, {{61, false, false}}, ";"},
             Case{Abnt2, {':', false, false}, {{61, true, false}}, ":"},
             Case{Abnt2, {CedillaByte, false, false}, {{47, false, false}}, "\xC3\xA7"},
             Case{Abnt2, {'^', false, true}, {{48, true, false}, space}, "^"}, // dead key
             Case{Abnt2, {'\'', false, false}, {{KeyPosition::Grave, false, false}}, "'"},
             Case{Abnt2, {'B', false, false}, {{56, true, false}}, "B"},
             Case{Abnt2, {0x0A, false, false}, {{KeyPosition::Return, false, false}}, "\r"},
             Case{Abnt2, {0x02, false, false}, {{56, false, true}}, "\x02"},
             Case{Abnt2, {'B', true, false}, {{56, false, true}}, "\x02"}, // "^B"
             Case{Us, {'/', false, false}, {{61, false, false}}, "/"},
             Case{Us, {'?', false, true}, {{61, true, false}}, "?"},
             Case{Us, {';', false, false}, {{47, false, false}}, ";"},
             Case{Us, {'^', false, true}, {{15, true, false}}, "^"},
             Case{Us, {'\'', false, false}, {{48, false, false}}, "'"},
             Case{Us, {CedillaByte, false, false}, {}, "\xC3\xA7"}, // no key for it
             Case{Us, {0xE9, false, false}, {}, "\xC3\xA9"},
             Case{Abnt2Mac, {'\'', false, false}, {{KeyPosition::LessGreater, false, false}}, "'"},
             Case{Abnt2Mac, {'|', false, true}, {{KeyPosition::Grave, true, false}}, "|"},
             Case{UsMac, {'`', false, true}, {{KeyPosition::LessGreater, false, false}}, "`"},
         }) {
        const auto typed = ReaderKeyPresses({c.stroke}, c.keyboard);
        // One stroke gives one entry, whether it needs two presses, one or none. The assert stops
        // the test before typed[0] is read from an empty result.
        ASSERT_EQ(typed.size(), 1u);
        EXPECT_EQ(typed[0].meant, c.meant) << c.meant;
        EXPECT_THAT(typed[0].presses, ElementsAreArray(c.presses)) << c.meant;
    }
}

TEST(ReaderKeyboardOf, EnglishAndMacBitsOfTheImage) {
    // All zero means ABNT2 without Mac mode, since both bits are clear.
    ConfigBuffer block{};
    EXPECT_EQ(ReaderKeyboardOf(block), Abnt2);
    block[TConfigBlock::InterfaceOptions] = ReaderHidBit | EnglishModeBit | MacModeBit;
    EXPECT_EQ(ReaderKeyboardOf(block), UsMac);
}

} // namespace
} // namespace kardiv
