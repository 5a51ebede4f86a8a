/*
 * Builds the byte stream a reader sends for a card from its configuration block. FormatSwipe puts
 * the global groups around the tracks, in the order the block selects; TrackBytes gives each track
 * its own delimiters, data and optional check character. GroupBytes reads all delimiter groups,
 * for this code and for the preview alike. FactoryBlock supplies a complete default block to start
 * from.
 */
#include "swipe_formatter.h"

#include <cctype>
#include <string>
#include <string_view>

namespace kardiv {
namespace {

struct TrackGroups {
    std::size_t start;
    std::size_t end;
    std::uint8_t enabledBit;
};

// Indexed by track number minus one, as are the entries of CardTracks.
constexpr std::array<TrackGroups, 3> Tracks{{
    {TConfigBlock::Track1Start, TConfigBlock::Track1End, Track1EnabledBit},
    {TConfigBlock::Track2Start, TConfigBlock::Track2End, Track2EnabledBit},
    {TConfigBlock::Track3Start, TConfigBlock::Track3End, Track3EnabledBit},
}};

// Drops at most one sentinel at each end, so "%B1?" becomes "B1" and the configured delimiters are
// not doubled.
std::string StripSentinels(std::string_view data) {
    if (!data.empty() && (data.front() == '%' || data.front() == ';')) {
        data.remove_prefix(1);
    }
    if (!data.empty() && data.back() == '?') {
        data.remove_suffix(1);
    }
    return std::string(data);
}

std::vector<std::uint8_t> TrackBytes(const ConfigBuffer& block, int track, std::string data) {
    const TrackGroups& groups = Tracks[static_cast<std::size_t>(track - 1)];
    std::vector<std::uint8_t> bytes = GroupBytes(block, groups.start);
    const bool capitals = block[TConfigBlock::InterfaceOptions] & ForceCapitalsBit;
    // Capitals are forced on the card data alone; the delimiters go out as configured. The
    // character is unsigned because toupper is undefined for negative values other than EOF.
    for (unsigned char c : StripSentinels(std::move(data))) {
        bytes.push_back(capitals ? static_cast<std::uint8_t>(std::toupper(c)) : c);
    }
    const auto end = GroupBytes(block, groups.end);
    bytes.insert(bytes.end(), end.begin(), end.end());
    // The check character covers everything sent for the track, delimiters included.
    if (block[TConfigBlock::InterfaceOptions] & SendBccBit) {
        // The XOR of all bytes so far: for "%B?" it is 0x25 ^ 0x42 ^ 0x3F = 0x58.
        std::uint8_t bcc = 0;
        for (std::uint8_t b : bytes) {
            bcc ^= b;
        }
        bytes.push_back(bcc);
    }
    return bytes;
}

} // namespace

CardTracks SampleCard() {
    return {"B4000123456789010^KARDIV/TESTE^3012101", "4000123456789010=3012101", ""};
}

ConfigBuffer FactoryBlock() {
    ConfigBuffer block;
    block.fill(0xFF);
    block[TConfigBlock::TrackOptions] =
        Track1EnabledBit | Track2EnabledBit | Track3EnabledBit | StandardDelimitersBit;
    // With no bit set the reader is not in HID mode, uses ABNT2 without Mac mode, and neither
    // forces capitals nor sends a BCC.
    block[TConfigBlock::InterfaceOptions] = 0;
    EncodeDelimiterGroup(block, "", "", "%", TConfigBlock::Track1Start, false);
    EncodeDelimiterGroup(block, "?", "", "", TConfigBlock::Track1End, false);
    EncodeDelimiterGroup(block, "", "", ";", TConfigBlock::Track2Start, false);
    EncodeDelimiterGroup(block, "?", "", "", TConfigBlock::Track2End, false);
    EncodeDelimiterGroup(block, "", "", ";", TConfigBlock::Track3Start, false);
    EncodeDelimiterGroup(block, "?", "", "", TConfigBlock::Track3End, false);
    EncodeDelimiterGroup(block, "", "", "", TConfigBlock::GlobalStart, false);
    EncodeDelimiterGroup(block, "", "", "", TConfigBlock::GlobalEnd, false);
    // Comes last, once the options and all groups are in place.
    StoreBlockCrc(block);
    return block;
}

std::vector<std::uint8_t> GroupBytes(const ConfigBuffer& block, std::size_t offset) {
    std::vector<std::uint8_t> bytes;
    // A zero byte ends a group early; a full group has no terminator and stops at GroupSize.
    for (std::size_t i = offset; i < offset + TConfigBlock::GroupSize && block[i] != 0; ++i) {
        bytes.push_back(block[i]);
    }
    return bytes;
}

std::vector<std::uint8_t> FormatSwipe(const ConfigBuffer& block, const CardTracks& card) {
    std::vector<std::uint8_t> bytes = GroupBytes(block, TConfigBlock::GlobalStart);
    const auto& order = SendSequenceTable[block[TConfigBlock::TrackOptions] & SequenceIndexMask];
    for (const std::uint8_t track : order) {
        // Track 0 marks an empty place in the order. It must be tested first, since the other
        // conditions index with track - 1. A skipped track sends nothing, not even its delimiters
        // or BCC.
        if (track == 0 || card[track - 1].empty() ||
            !(block[TConfigBlock::TrackOptions] & Tracks[track - 1].enabledBit)) {
            continue;
        }
        const auto trackBytes = TrackBytes(block, track, card[track - 1]);
        bytes.insert(bytes.end(), trackBytes.begin(), trackBytes.end());
    }
    const auto end = GroupBytes(block, TConfigBlock::GlobalEnd);
    bytes.insert(bytes.end(), end.begin(), end.end());
    return bytes;
}

} // namespace kardiv
