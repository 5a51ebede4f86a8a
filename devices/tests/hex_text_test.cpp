/*
 * Checks hex text in both directions, with failed parsing kept apart from an empty result.
 */
#include "hex_text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kardiv {
namespace {

TEST(HexText, ParsesDigitsPairsAndFourDigitValues) {
    EXPECT_EQ(HexDigitValue('0'), 0);
    EXPECT_EQ(HexDigitValue('a'), 10);
    EXPECT_EQ(HexDigitValue('F'), 15);
    EXPECT_EQ(HexDigitValue('g'), -1);
    EXPECT_EQ(HexDigitValue(' '), -1);
    EXPECT_EQ(ParseHexBytes("00fFa5"), (std::vector<std::uint8_t>{0x00, 0xFF, 0xA5}));
    // Empty text is valid and gives an empty vector, not a failure.
    EXPECT_EQ(ParseHexBytes(""), std::vector<std::uint8_t>{});
    EXPECT_FALSE(ParseHexBytes("abc"));
    // The length is even here, so it is the x that is refused.
    EXPECT_FALSE(ParseHexBytes("0x12"));
    EXPECT_EQ(ParseHex16("0150"), 0x0150);
    // Exactly four digits are needed; shorter text is not padded.
    EXPECT_FALSE(ParseHex16("150"));
    EXPECT_FALSE(ParseHex16("01500"));
}

TEST(HexText, WritesUpperCaseWithASeparator) {
    const std::vector<std::uint8_t> bytes = {0x0D, 0xA0, 0xFF};
    EXPECT_EQ(HexBytes(bytes), "0DA0FF");
    EXPECT_EQ(HexBytes(bytes, " "), "0D A0 FF");
    EXPECT_EQ(HexBytes({}), "");
}

} // namespace
} // namespace kardiv
