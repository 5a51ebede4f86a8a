/*
 * Guards the configuration image with a CRC and packs delimiter texts into its groups and out
 * again. The CRC covers the option bytes and the groups, so StoreBlockCrc has to run after the
 * last of them is written. BlockCrcMatches belongs before decoding, since DecodeDelimiterGroup
 * does not check the CRC itself and relies on byte 0 to learn whether sentinels are to be dropped.
 */
#include "config_block_codec.h"

#include "delimiter_notation.h"

#include <algorithm>

namespace kardiv {

const std::array<std::array<std::uint8_t, 3>, 8> SendSequenceTable = {{
    {1, 2, 3},
    {2, 3, 1},
    {3, 1, 2},
    {1, 3, 2},
    {2, 1, 3},
    {3, 2, 1},
    {0, 0, 0},
    {0, 0, 0},
}};

std::uint16_t BlockCrc16(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t byte : bytes) {
        // Handles a whole byte at once without a table: the shifts by 12, 5 and 0 are the terms of
        // 0x1021. Starting from 0xFFFF, the byte 0xFF makes x zero and the CRC 0xFF00.
        auto x = static_cast<std::uint16_t>((crc >> 8) ^ byte);
        x = static_cast<std::uint16_t>(x ^ (x >> 4));
        crc = static_cast<std::uint16_t>((crc << 8) ^ (x << 12) ^ (x << 5) ^ x);
    }
    return crc;
}

namespace {

std::uint16_t ComputedCrc(const ConfigBuffer& buffer) {
    return BlockCrc16(std::span(buffer).first(TConfigBlock::Crc));
}

// The sentinels a reader adds on its own; a read-back image repeats them inside the groups.
bool IsStartSentinel(std::string_view text) {
    return text == "%" || text == ";" || text == "\xC3\x87" || text == "\xC3\xA7";
}

} // namespace

bool BlockCrcMatches(const ConfigBuffer& buffer) {
    std::uint16_t stored =
        static_cast<std::uint16_t>(buffer[TConfigBlock::Crc] << 8 | buffer[TConfigBlock::Crc + 1]);
    return stored == ComputedCrc(buffer);
}

void StoreBlockCrc(ConfigBuffer& buffer) {
    std::uint16_t crc = ComputedCrc(buffer);
    buffer[TConfigBlock::Crc] = static_cast<std::uint8_t>(crc >> 8);
    buffer[TConfigBlock::Crc + 1] = static_cast<std::uint8_t>(crc & 0xFF);
}

// The three texts together may encode to six bytes at most, which with the terminator fill the
// seven bytes of a group. The hid flag has to be the one later used for decoding.
void EncodeDelimiterGroup(ConfigBuffer& buffer, std::string_view first, std::string_view second,
                          std::string_view third, std::size_t offset, bool hid) {
    std::array<std::uint8_t, 8> scratch{};
    std::size_t count = 0;
    for (std::string_view text : {first, second, third}) {
        for (std::uint8_t b : EncodeDelimiter(text, hid)) {
            scratch[count++] = b;
        }
    }
    scratch[count] = 0x00;
    std::copy_n(scratch.begin(), count + 1, buffer.begin() + static_cast<std::ptrdiff_t>(offset));
}

DelimiterPair DecodeDelimiterGroup(const ConfigBuffer& buffer, std::size_t offset, bool hid,
                                   bool& ColonSeen) {
    std::array<std::string, 3> t;
    std::size_t position = offset;
    for (std::string& text : t) {
        if (position >= buffer.size() || buffer[position] == 0x00) {
            break;
        }
        DecodedDelimiter item = DecodeDelimiter(buffer, position, hid);
        text = std::move(item.text);
        position += item.length;
    }
    if ((buffer[TConfigBlock::TrackOptions] & StandardDelimitersBit) != 0) {
        // The second place is tried first, so a user's delimiter in front of the sentinel
        // survives: ";" followed by "%" keeps the ";" and drops the "%".
        if (IsStartSentinel(t[1])) {
            t[1].clear();
        } else if (IsStartSentinel(t[0])) {
            t[0].clear();
        }
        // An end group holds one end sentinel at most: a ":" behind a "?" is the user's own
        // delimiter, not a second sentinel.
        if (t[0] == "?" || t[0] == ":") {
            // Set only when an end sentinel is found, so a group without one leaves the caller's
            // value alone. With "?" and then "CR", the "CR" moves up into the first field.
            ColonSeen = t[0] == ":";
            t[0] = std::move(t[1]);
            t[1] = std::move(t[2]);
        }
    }
    return {std::move(t[0]), std::move(t[1])};
}

} // namespace kardiv
