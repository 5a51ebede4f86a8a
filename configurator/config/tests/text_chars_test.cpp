#include "text_chars.h"

#include <gtest/gtest.h>
#include <string>

namespace kardiv {
namespace {

TEST(CharLength, CountsWellFormedSequencesAndOtherwiseOneByte) {
    const struct {
        std::string text;
        std::size_t length;
    } cases[] = {
        {"", 0},
        {"A", 1},
        {"\xC3\x87", 2},
        {"\xE2\x82\xAC", 3},
        {"\xF0\x9F\x98\x80", 4},
        {"\xC3", 1},             // cut short
        {"\xC3\x41", 1},         // no continuation byte
        {"\xC0\x80", 1},         // overlong
        {"\xE0\x80\x80", 1},     // overlong
        {"\xED\xA0\x80", 1},     // surrogate
        {"\xF4\x90\x80\x80", 1}, // above U+10FFFF
        {"\xE2\x82", 1},
        {"\x87", 1},
        {"\xFF", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CharLength(c.text, 0), c.length) << testing::PrintToString(c.text);
    }
}

TEST(CharSlice, NeverCutsACharacterInHalf) {
    const std::string text = "A\xC3\x87\xFF\xE2\x82\xAC"
                             "B";
    EXPECT_EQ(CharSlice(text, 0, 2), "A\xC3\x87");
    EXPECT_EQ(CharSlice(text, 1, 2), "\xC3\x87\xFF");
    EXPECT_EQ(CharSlice(text, 3, 9), "\xE2\x82\xAC"
                                     "B");
    EXPECT_EQ(CharSlice(text, 9, 2), "");
    EXPECT_EQ(CharsToBytes(text, 1, 3), 6u);
}

TEST(TrimControlsAndUpperAscii, TouchOnlyWhatTheyShould) {
    EXPECT_EQ(TrimControls(" \t\x01 a b\r\n"), "a b");
    EXPECT_EQ(TrimControls(std::string("\0x\0", 3)), "x");
    EXPECT_EQ(TrimControls("\xC3\x87 "), "\xC3\x87");
    EXPECT_EQ(TrimControls("  "), "");
    EXPECT_EQ(UpperAscii("az\xC3\xA7{}AZ"), "AZ\xC3\xA7{}AZ");
}

} // namespace
} // namespace kardiv
