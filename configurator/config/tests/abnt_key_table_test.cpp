/*
 * Checks AbntKeyTable against a list of key presses, each with its column, key code, shift state
 * and expected text. A single loop runs the list with EXPECT_EQ, so one wrong row does not hide
 * those after it. Many keys appear once per column, because capture and monitor give different
 * texts for the same press.
 */
#include "abnt_key_table.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace kardiv {
namespace {

constexpr ShiftState None = 0;
constexpr ShiftState Shift = ShiftBit;
constexpr ShiftState Ctrl = CtrlBit;
// AltGr is Ctrl and Alt held together, so Ctrl alone must be told apart from it: 'B' gives "^B"
// with Ctrl but "B" with AltGr.
constexpr ShiftState AltGr = CtrlBit | AltBit;
constexpr auto Capture = KeyColumn::Capture;
constexpr auto Monitor = KeyColumn::Monitor;

// The dlp flag defaults to false, so rows name it only where it matters: key 191 without Shift is
// ignored in the capture column, but gives ";" when the flag is set.
struct KeyCase {
    KeyColumn column;
    std::uint16_t key;
    ShiftState shift;
    std::optional<std::string> text;
    bool dlp = false;
};

TEST(AbntKeyTable, GivesTheTextOfEachKeyInBothColumns) {
    // An empty optional means that the key gives no text at all, which is not equal to an optional
    // holding an empty string.
    const std::optional<std::string> ignored;
    // Accented results are UTF-8, such as "\xC3\x87" for Ç, while key 194 in the monitor column is
    // expected as the single raw byte 0xC2. Key 300 does not fit in a byte: cut to eight bits it
    // would become 44, another key.
    const KeyCase cases[] = {
        // Letters: always capitals; Ctrl gives the caret form, AltGr the bare letter.
        {Capture, 'A', None, "A"},
        {Capture, 'A', Shift, "A"},
        {Capture, 'B', Ctrl, "^B"},
        {Capture, 'B', AltGr, "B"},
        {Capture, 'B', AltBit, "B"},
        {Monitor, 'Z', Ctrl | Shift, "^Z"},
        // Named keys ignore Ctrl.
        {Capture, '1', Ctrl, "1"},
        {Capture, '1', Shift, "!"},
        {Capture, 13, None, "ENTER"},
        {Capture, 13, Shift, "ENTER"},
        {Monitor, 13, None, "<ENTER>"},
        {Capture, 9, None, "TAB"},
        {Monitor, 9, None, "\t"},
        {Capture, 32, Shift, "SPC"},
        {Monitor, 32, None, " "},
        {Capture, 27, None, ignored},
        {Monitor, 27, None, "\x1B"},
        // Keys whose Shift character is a sentinel are not captured, but are shown.
        {Capture, '5', Shift, ignored},
        {Monitor, '5', Shift, "%"},
        {Capture, 193, Shift, ignored},
        {Monitor, 193, Shift, "?"},
        {Capture, 193, None, "/"},
        {Capture, '6', Shift, "\xC2\xA8"},
        {Capture, '7', Shift, "&"},
        {Monitor, '7', Shift, "&&"},
        {Capture, 191, None, ignored, false},
        {Capture, 191, None, ";", true},
        {Capture, 191, Shift, ":"},
        {Monitor, 191, None, ";"},
        {Capture, 186, None, "\xC3\x87"},
        {Monitor, 186, Shift, "\xC3\x87"},
        {Capture, 192, Shift, ignored},
        {Monitor, 192, None, "'"},
        {Monitor, 192, Shift, "\""},
        {Capture, 226, Shift, "|"},
        {Capture, 226, None, "\\"},
        {Capture, 220, Shift, "}"},
        {Capture, 221, None, "["},
        {Capture, 194, Shift, "."},
        {Monitor, 194, None, "\xC2"},
        // The keypad: captured as its symbol, shown as the character of its code.
        {Capture, 96, None, ignored},
        {Monitor, 96, None, "`"},
        {Monitor, 105, None, "i"},
        {Capture, 106, None, "*"},
        {Monitor, 106, None, "j"},
        {Capture, 109, None, "-"},
        {Monitor, 109, None, "m"},
        {Capture, 110, None, ignored},
        {Monitor, 110, None, "n"},
        {Monitor, 111, Ctrl, "^o"},
        {Capture, 91, None, ignored},
        {Monitor, 91, None, "["},
        // Ignored by both columns.
        {Capture, 8, None, ignored},
        {Monitor, 8, None, ignored},
        {Monitor, 16, Shift, ignored},
        {Monitor, 20, None, ignored},
        {Monitor, 37, None, ignored},
        {Monitor, 46, None, ignored},
        {Monitor, 112, None, ignored},
        {Monitor, 123, Ctrl, ignored},
        {Monitor, 145, None, ignored},
        {Monitor, 219, None, ignored},
        {Monitor, 222, Shift, ignored},
        {Monitor, 300, None, ignored},
    };
    for (const KeyCase& c : cases) {
        // All rows fail on this same line, so the column, key and shift state are added to the
        // message to identify the row. The two rows for key 191 that differ only in dlp are told
        // apart by their expected text.
        EXPECT_EQ(AbntKeyTable(c.column, c.key, c.shift, c.dlp), c.text)
            << (c.column == Capture ? "capture " : "monitor ") << c.key << " shift "
            << int(c.shift);
    }
}

} // namespace
} // namespace kardiv
