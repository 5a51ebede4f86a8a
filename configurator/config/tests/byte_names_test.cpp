#include "byte_names.h"

#include <gtest/gtest.h>
#include <string>

namespace kardiv {
namespace {

TEST(ByteName, EveryByteReadsBackFromItsName) {
    for (int b = 0; b < 256; ++b) {
        const std::string name = ByteName(static_cast<std::uint8_t>(b));
        const NamedByte read = ByteNameAt("x" + name + "y", 1);
        EXPECT_EQ(read.length, name.size()) << name;
        EXPECT_EQ(read.byte, b) << name;
    }
    EXPECT_EQ(ByteName(0xC7), "<C7>");
    EXPECT_EQ(ByteName(0x0A), "<0A>");
}

TEST(ByteName, OnlyTheExactFormIsAName) {
    for (const char* text : {"<c7>", "<C7", "<C>", "<C7 >", "<G0>", "< C7>", "C7>", "<", ""}) {
        EXPECT_EQ(ByteNameAt(text, 0).length, 0u) << text;
    }
}

TEST(DelimiterDisplayText, NamesTheBytesThatWouldPassForOtherCharacters) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"", ""},
        {"ENTER", "ENTER"},
        {"^A", "^A"},
        {"\xC3\x87", "\xC3\x87"}, // the cedilla as the notation writes it
        {"\xC7", "<C7>"},         // a raw byte from a reader, not that cedilla
        {"\x7F", "<7F>"},         // what VCP decoding gives for the cedilla's byte
        {"\xC3", "<C3>"},         // a lead byte without its continuation
        {"\xC3\x87\x87", "\xC3\x87<87>"},
        {"\x02", "<02>"}, // a raw control character from HID decoding
        {"^\r", "^<0D>"},
        {std::string("^\0", 2), "^<00>"},
        {" ", " "},
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DelimiterDisplayText(c.text), c.shown) << c.shown;
    }
}

} // namespace
} // namespace kardiv
