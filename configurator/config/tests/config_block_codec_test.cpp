/*
 * Checks the CRC, the track order table and the two-way conversion between delimiter texts and the
 * 7-byte groups of the configuration block. Buffers start out as 0xFF, which makes a byte the
 * encoder left alone distinguishable from a 0x00 terminator. Decoding also reads the track options
 * byte of the same buffer, to choose whether sentinels are dropped, and passes colonSeen from
 * group to group.
 */
#include "config_block_codec.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kardiv {
namespace {

using Bytes = std::vector<std::uint8_t>;

ConfigBuffer FilledBuffer() {
    ConfigBuffer buffer;
    buffer.fill(0xFF);
    return buffer;
}

Bytes GroupAt(const ConfigBuffer& buffer, std::size_t offset) {
    return Bytes(buffer.begin() + static_cast<std::ptrdiff_t>(offset),
                 buffer.begin() + static_cast<std::ptrdiff_t>(offset + TConfigBlock::GroupSize));
}

TEST(BlockCrc16, MatchesTheCatalogueCheckValue) {
    const std::string digits = "123456789";
    EXPECT_EQ(
        BlockCrc16(std::span(reinterpret_cast<const std::uint8_t*>(digits.data()), digits.size())),
        0x29B1);
    // With no input the result is the starting value of the register.
    EXPECT_EQ(BlockCrc16({}), 0xFFFF);
}

TEST(BlockCrc16, IsStoredHighByteFirstAndCoversBytesUpTo57) {
    ConfigBuffer buffer = FilledBuffer();
    buffer[0] = 0x12;
    StoreBlockCrc(buffer);
    // The 58 bytes are the two option bytes and eight groups of seven; the CRC follows in bytes 58
    // and 59.
    std::uint16_t crc = BlockCrc16(std::span(buffer).first(58));
    EXPECT_EQ(buffer[58], crc >> 8);
    EXPECT_EQ(buffer[59], crc & 0xFF);
    EXPECT_TRUE(BlockCrcMatches(buffer));

    buffer[60] = 0x00; // beyond the image: not covered
    EXPECT_TRUE(BlockCrcMatches(buffer));
    // Flips one bit in the last covered byte, which a CRC is certain to detect.
    buffer[57] ^= 0x01;
    EXPECT_FALSE(BlockCrcMatches(buffer));
}

TEST(SendSequenceTable, HoldsEveryOrderOnceAndZerosUnderIndexSixAndSeven) {
    std::vector<std::array<std::uint8_t, 3>> rows(SendSequenceTable.begin(),
                                                  SendSequenceTable.begin() + 6);
    EXPECT_EQ(rows[1], (std::array<std::uint8_t, 3>{2, 3, 1}));
    EXPECT_EQ(rows[3], (std::array<std::uint8_t, 3>{1, 3, 2}));
    // Sorting brings equal rows together, so adjacent_find finds a duplicate wherever it stood.
    // The checks by index come first because sorting loses the original positions.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(std::adjacent_find(rows.begin(), rows.end()), rows.end());
    EXPECT_EQ(SendSequenceTable[6], (std::array<std::uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(SendSequenceTable[7], (std::array<std::uint8_t, 3>{0, 0, 0}));
}

// The three texts are written in this order. A start group passes its sentinel last and an end
// group passes it first.
struct GroupCase {
    const char* texts[3];
    bool hid;
    Bytes group;
};

// Without HID each text here takes one byte. In HID "^A" becomes 0x11 0x41 and "%" becomes 0x12
// 0x25, while ENTER stays the single byte 0x0D. Three prefixed texts and the terminator make 3 * 2
// + 1 = 7 bytes, which fills a group exactly.
TEST(EncodeDelimiterGroup, WritesTheTextsAndATerminatorAndLeavesTheRest) {
    const GroupCase cases[] = {
        {{"", "", ""}, false, {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {{"", "", "%"}, false, {0x25, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {{"?", "", ""}, false, {0x3F, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {{"", "", ";"}, false, {0x3B, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {{"^A", "^B", "%"}, true, {0x11, 0x41, 0x11, 0x42, 0x12, 0x25, 0x00}},
        {{"", "CR", "LF"}, false, {0x0D, 0x0A, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
        {{"?", "ENTER", ""}, true, {0x12, 0x3F, 0x0D, 0x00, 0xFF, 0xFF, 0xFF}},
    };
    for (const GroupCase& c : cases) {
        ConfigBuffer buffer = FilledBuffer();
        EncodeDelimiterGroup(buffer, c.texts[0], c.texts[1], c.texts[2], TConfigBlock::Track2Start,
                             c.hid);
        EXPECT_EQ(GroupAt(buffer, TConfigBlock::Track2Start), c.group)
            << c.texts[0] << '|' << c.texts[1] << '|' << c.texts[2];
        // The bytes just before and just after the group must keep their filler, or the encoder
        // has written into a neighbour.
        EXPECT_EQ(buffer[TConfigBlock::Track2Start - 1], 0xFF);
        EXPECT_EQ(buffer[TConfigBlock::Track2End], 0xFF);
    }
}

struct DecodeCase {
    const char* name;
    std::uint8_t trackOptions;
    bool hid;
    Bytes group;
    const char* first;
    const char* second;
    bool colonSeen; // ColonSeen starts false
};

// A group yields at most two texts, and a missing terminator ends the read at the group's edge.
// With bit 0x80 set, a leading "?" is dropped before the fields are filled, so 3F 0D 0A gives CR
// and LF; without it the same bytes give "?" and CR, and LF is lost. One end sentinel is taken at
// most: behind "?", a colon is the user's own text.
TEST(DecodeDelimiterGroup, DropsSentinelsOnlyWithStandardDelimiters) {
    const DecodeCase cases[] = {
        {"empty", 0x80, false, {0x00, 0x41}, "", "", false},
        {"end CR LF", 0x80, false, {0x3F, 0x0D, 0x0A, 0x00}, "CR", "LF", false},
        {"colon end", 0x80, true, {0x12, 0x3A, 0x0D, 0x00}, "ENTER", "", true},
        {"start sentinel", 0x80, false, {0x25, 0x00}, "", "", false},
        {"first field, sentinel", 0x80, false, {0x02, 0x25, 0x00}, "STX", "", false},
        {"both fields, sentinel", 0x80, false, {0x02, 0x03, 0x3B, 0x00}, "STX", "ETX", false},
        {"percent in second field", 0x80, false, {0x02, 0x25, 0x3B, 0x00}, "STX", "", false},
        {"cedilla sentinel", 0x80, true, {0x7F, 0x00}, "", "", false},
        {"user colon behind ?", 0x80, true, {0x12, 0x3F, 0x12, 0x3A, 0x41, 0x00}, ":", "A", false},
        {"no terminator", 0x80, false, {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47}, "A", "B", false},
        {"raw, third lost", 0x00, false, {0x3F, 0x0D, 0x0A, 0x00}, "?", "CR", false},
        {"raw sentinel kept", 0x00, false, {0x25, 0x00}, "%", "", false},
        {"three prefixed",
         0x00,
         true,
         {0x11, 0x41, 0x12, 0x25, 0x13, 0x3A, 0x00},
         "^A",
         "%",
         false},
    };
    for (const DecodeCase& c : cases) {
        ConfigBuffer buffer = FilledBuffer();
        buffer[TConfigBlock::TrackOptions] = c.trackOptions;
        // Start and end sentinels alike are placed in this end group, so the decoder is shown to
        // drop "%" there too.
        std::copy(c.group.begin(), c.group.end(), buffer.begin() + TConfigBlock::Track1End);
        bool colonSeen = false;
        DelimiterPair pair =
            DecodeDelimiterGroup(buffer, TConfigBlock::Track1End, c.hid, colonSeen);
        EXPECT_EQ(pair.first, c.first) << c.name;
        EXPECT_EQ(pair.second, c.second) << c.name;
        EXPECT_EQ(colonSeen, c.colonSeen) << c.name;
    }
}

// The flag goes in as well as out: "?" clears it, ":" sets it, and a group without an end sentinel
// leaves it as it was. One variable must therefore be passed through all groups in turn.
TEST(DecodeDelimiterGroup, TheLastGroupWithAnEndSentinelDecidesColonSeen) {
    ConfigBuffer buffer = FilledBuffer();
    buffer[0] = StandardDelimitersBit;
    bool colonSeen = false;
    const Bytes colon = {0x12, 0x3A, 0x00};
    const Bytes question = {0x12, 0x3F, 0x00};
    const Bytes plain = {0x09, 0x00};
    std::copy(colon.begin(), colon.end(), buffer.begin() + TConfigBlock::Track1End);
    std::copy(question.begin(), question.end(), buffer.begin() + TConfigBlock::Track2End);
    std::copy(plain.begin(), plain.end(), buffer.begin() + TConfigBlock::GlobalEnd);
    DecodeDelimiterGroup(buffer, TConfigBlock::Track1End, true, colonSeen);
    EXPECT_TRUE(colonSeen);
    DecodeDelimiterGroup(buffer, TConfigBlock::Track2End, true, colonSeen);
    EXPECT_FALSE(colonSeen);
    std::copy(colon.begin(), colon.end(), buffer.begin() + TConfigBlock::Track3End);
    DecodeDelimiterGroup(buffer, TConfigBlock::Track3End, true, colonSeen);
    DecodeDelimiterGroup(buffer, TConfigBlock::GlobalEnd, true, colonSeen);
    EXPECT_TRUE(colonSeen);
}

} // namespace
} // namespace kardiv
