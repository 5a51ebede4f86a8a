/*
 * Checks the bytes a swipe produces under a given configuration block, and how those bytes become
 * key strokes in HID mode. The tests start from the factory block, change option bytes or
 * delimiter groups, and format a card with it. Track order, enabled tracks, sentinels, global
 * delimiters and checksum are all read from that block, so each expected string follows from the
 * bytes set just before it.
 */
#include "key_stroke.h"
#include "swipe_formatter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kardiv {
namespace {

using ::testing::ElementsAre;

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

ConfigBuffer Block(std::uint8_t trackOptions, std::uint8_t interfaceOptions) {
    ConfigBuffer block = FactoryBlock();
    block[TConfigBlock::TrackOptions] = trackOptions;
    block[TConfigBlock::InterfaceOptions] = interfaceOptions;
    return block;
}

// Track 3 has no sentinels here while the others do, yet the output carries one pair around each
// track.
const CardTracks Card{"%B123^X?", ";456?", "789"};

TEST(SwipeFormatter, FactoryBlockSendsTheTracksInOrderWithSentinels) {
    EXPECT_EQ(Text(FormatSwipe(FactoryBlock(), Card)), "%B123^X?;456?;789?");
}

TEST(SwipeFormatter, OrderEnabledTracksAndMissingTracks) {
    struct Case {
        std::uint8_t trackOptions;
        CardTracks card;
        std::string sent;
    };
    // The low three bits choose the order row and bit 0x20 switches track 2: 0x50 leaves it clear,
    // so row 5, 3 2 1, sends only 3 and 1. An empty track sends nothing at all, not even its
    // sentinels.
    for (const Case& c : {
             Case{0x80 | 0x70 | 2, Card, ";789?%B123^X?;456?"}, // row 2: 3 1 2
             Case{0x80 | 0x50 | 5, Card, ";789?%B123^X?"},      // row 5: 3 2 1, track 2 off
             Case{0x80 | 0x70, {"A", "", "C"}, "%A?;C?"},
             Case{0x80 | 0x70 | 6, Card, ""}, // rows 6 and 7 send nothing
         }) {
        EXPECT_EQ(Text(FormatSwipe(Block(c.trackOptions, 0), c.card)), c.sent) << c.sent;
    }
}

TEST(SwipeFormatter, GlobalDelimitersCapitalsAndBcc) {
    ConfigBuffer block = Block(0x80 | 0x20, ForceCapitalsBit | SendBccBit);
    EncodeDelimiterGroup(block, "STX", "", "", TConfigBlock::GlobalStart, false);
    EncodeDelimiterGroup(block, "CR", "LF", "", TConfigBlock::GlobalEnd, false);
    const auto bytes = FormatSwipe(block, {"", "ab1", ""});
    // The checksum is the XOR of the track as sent, capitals and sentinels included:
    // 3B^41^42^31^3F = 36. The global start and end groups stay outside it, and it goes out before
    // the end group.
    const std::uint8_t bcc = ';' ^ 'A' ^ 'B' ^ '1' ^ '?';
    EXPECT_THAT(bytes, ElementsAre(0x02, ';', 'A', 'B', '1', '?', bcc, 0x0D, 0x0A));
}

TEST(SwipeFormatter, GroupStopsAtItsTerminatorOrItsEnd) {
    ConfigBuffer block = FactoryBlock();
    // Fills the group with no terminator among the seven bytes, so the read has to end after g by
    // length.
    for (std::size_t i = 0; i < 7; ++i) {
        block[TConfigBlock::GlobalStart + i] = static_cast<std::uint8_t>('a' + i);
    }
    EXPECT_EQ(Text(GroupBytes(block, TConfigBlock::GlobalStart)), "abcdefg");
    EXPECT_EQ(Text(GroupBytes(block, TConfigBlock::Track1End)), "?");
}

TEST(HidKeyStrokes, PrefixesModifyTheNextByteOnly) {
    // A prefix byte yields no stroke of its own, so eight bytes give five strokes. 0x11 sets the
    // first flag, 0x12 the second and 0x13 both; the a after 5 shows that they are cleared after
    // one byte.
    const std::vector<KeyStroke> strokes =
        HidKeyStrokes({0x12, '5', 'a', 0x11, 'b', 0x13, 'c', 0x0D});
    EXPECT_THAT(strokes, ElementsAre(KeyStroke{'5', false, true}, KeyStroke{'a', false, false},
                                     KeyStroke{'b', true, false}, KeyStroke{'c', true, true},
                                     KeyStroke{0x0D, false, false}));
}

} // namespace
} // namespace kardiv
