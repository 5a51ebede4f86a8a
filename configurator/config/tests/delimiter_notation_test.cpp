#include "delimiter_notation.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kardiv {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct EncodeCase {
    const char* text;
    Bytes vcp;
    Bytes hid;
};

TEST(EncodeDelimiter, GivesTheBytesOfEachFormInBothModes) {
    // The modes differ only for shifted characters: "%" is 0x25 in VCP but 0x12 0x25 in HID, and
    // "^@" changes its prefix from 0x11 to 0x13, while "^A" keeps 0x11 in both. A text that is no
    // known name gives just its first character in upper case, so "CRX" is 0x43 and not the 0x0D
    // of "CR".
    const EncodeCase cases[] = {
        {"", {}, {}},
        {"   ", {}, {}},
        {"\t\r\n", {}, {}},
        {" CR ", {0x0D}, {0x0D}},
        {"cr", {0x0D}, {0x0D}},
        {"ENTER", {0x0D}, {0x0D}},
        {"Enter", {0x0D}, {0x0D}},
        {"TAB", {0x09}, {0x09}},
        {"STX", {0x02}, {0x02}},
        {"SOH", {0x01}, {0x01}},
        {"US", {0x1F}, {0x1F}},
        {"SPC", {0x20}, {0x20}},
        {"^A", {0x11, 0x41}, {0x11, 0x41}},
        {"^a", {0x11, 0x41}, {0x11, 0x41}},
        {"^B", {0x11, 0x42}, {0x11, 0x42}},
        {"^", {0x11, 0x00}, {0x11, 0x00}},
        {"^@", {0x11, 0x40}, {0x13, 0x40}},
        {"^:", {0x11, 0x3A}, {0x13, 0x3A}},
        {"%", {0x25}, {0x12, 0x25}},
        {"?", {0x3F}, {0x12, 0x3F}},
        {":", {0x3A}, {0x12, 0x3A}},
        {";", {0x3B}, {0x3B}},
        {"\"", {0x22}, {0x22}},
        {"~", {0x7E}, {0x7E}},
        {"\xC3\x87", {0x7F}, {0x7F}},
        {"\xC3\xA7", {0x7F}, {0x7F}},
        {"\xC2\xA8", {0xC2}, {0xC2}},
        {"a", {0x41}, {0x41}},
        {"XYZ", {0x58}, {0x58}},
        {"CRX", {0x43}, {0x43}},
    };
    for (const EncodeCase& c : cases) {
        EXPECT_EQ(EncodeDelimiter(c.text, false), c.vcp) << '"' << c.text << "\" VCP";
        EXPECT_EQ(EncodeDelimiter(c.text, true), c.hid) << '"' << c.text << "\" HID";
    }
}

// A raw byte (0xC7 alone, as a read-back gives it) is one character; so is every UTF-8 character,
// whatever its length.
TEST(IsNotationText, TakesEachFormAndRefusesWhatEncodingWouldCut) {
    const std::pair<const char*, bool> cases[] = {
        {"", true},         {"  ", true},         {" CR ", true},         {"enter", true},
        {"DC1", true},      {"dc3", true},        {"SPC", true},          {"\xC3\x87", true},
        {"\xC3\xA7", true}, {"\xC2\xA8", true},   {"\xE2\x82\xAC", true}, {"\xC7", true},
        {"^", true},        {"^a", true},         {"^\xC3\xA9", true},    {"\t^B\n", true},
        {"ENTRE", false},   {"CRLF", false},      {"XYZ", false},         {"^AB", false},
        {"^^^", false},     {"\xC3\xA9t", false}, {"C R", false},         {"^ A", false},
    };
    for (const auto& [text, known] : cases) {
        EXPECT_EQ(IsNotationText(text), known) << '"' << text << '"';
    }
}

TEST(ShiftedSet, HoldsExactlyTheTwentyShiftedCharacters) {
    const std::string members = "!#$%&()*+:<>?@^_`{|}";
    int count = 0;
    for (int b = 0; b < 256; ++b) {
        // A std::string does not count its terminating null, so byte 0 is expected to be outside
        // the set.
        bool expected = members.find(static_cast<char>(b)) != std::string::npos;
        EXPECT_EQ(IsShifted(static_cast<std::uint8_t>(b)), expected) << b;
        count += IsShifted(static_cast<std::uint8_t>(b)) ? 1 : 0;
    }
    EXPECT_EQ(count, 20);
}

struct DecodeCase {
    Bytes bytes;
    bool hid;
    std::string text;
    // Counts the bytes the item stands for, which can be more than there are: a lone 0x11 reads as
    // a caret and a null with length 2, so position plus length can pass the end.
    std::size_t length;
};

TEST(DecodeDelimiter, ReadsPrefixedAndSingleItems) {
    // The same byte can read differently by mode: 0x0D is ENTER in HID and CR in VCP, and 0x02 is
    // STX in VCP but stays a raw byte in HID. Texts holding a null are built with an explicit
    // length, since a plain literal would stop at it.
    const DecodeCase cases[] = {
        {{0x13, 0x40}, true, "^@", 2},
        {{0x11, 0x61}, false, "^a", 2},
        {{0x12, 0x25}, false, "%", 2},
        {{0x12, 0x25}, true, "%", 2},
        {{0x11, 0x00}, false, std::string("^\0", 2), 2},
        {{0x12, 0x00}, true, std::string(1, '\0'), 2},
        {{0x11}, true, std::string("^\0", 2), 2},
        {{0x7F}, true, "\xC3\x87", 1},
        {{0x7F}, false, "\x7F", 1},
        {{0x09}, true, "TAB", 1},
        {{0x09}, false, "TAB", 1},
        {{0x0D}, true, "ENTER", 1},
        {{0x0D}, false, "CR", 1},
        {{0x20}, true, "SPC", 1},
        {{0x20}, false, "SPC", 1},
        {{0x02}, true, "\x02", 1},
        {{0x02}, false, "STX", 1},
        {{0x1F}, false, "US", 1},
        {{0xC2}, false, "\xC2", 1},
        {{0x41}, true, "A", 1},
    };
    for (const DecodeCase& c : cases) {
        DecodedDelimiter item = DecodeDelimiter(c.bytes, 0, c.hid);
        EXPECT_EQ(item.text, c.text) << int(c.bytes[0]) << (c.hid ? " HID" : " VCP");
        EXPECT_EQ(item.length, c.length) << int(c.bytes[0]);
    }
}

TEST(DecodeDelimiter, ReadsTheItemAtThePositionGiven) {
    const Bytes group = {0x02, 0x11, 0x42, 0x0D};
    EXPECT_EQ(DecodeDelimiter(group, 1, false).text, "^B");
    // Position 3 is where the next item starts, because the prefixed one at 1 takes two bytes.
    EXPECT_EQ(DecodeDelimiter(group, 3, false).text, "CR");
}

TEST(DelimiterNotation, NamesComeBackInTheCanonicalSpellingOfTheMode) {
    const struct {
        const char* text;
        bool hid;
        const char* back;
    } cases[] = {
        {"enter", false, "CR"}, {"cr", true, "ENTER"}, {"a", true, "A"},
        {"^b", false, "^B"},    {"ç", true, "Ç"},      {"%", true, "%"},
        {"esc", false, "ESC"},  {"tab", true, "TAB"},  {"^:", true, "^:"},
    };
    for (const auto& c : cases) {
        Bytes bytes = EncodeDelimiter(c.text, c.hid);
        EXPECT_EQ(DecodeDelimiter(bytes, 0, c.hid).text, c.back) << c.text;
    }
}

} // namespace
} // namespace kardiv
