// What a reader sends for one card: its tracks in the configured order, each with its start and
// end delimiters (sentinels included) and a BCC when asked for, between the global delimiters.
#pragma once

#include "config_block_codec.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kardiv {

// Track data as read from the stripe; sentinels typed around it are dropped, the configured
// ones are sent instead. An empty track is one the card does not carry.
using CardTracks = std::array<std::string, 3>;

// The card the stand-in swipes when it is given none, and the preview's sample.
CardTracks SampleCard();

// The block a reader leaves the factory with: VCP, tracks 1 to 3 in order, standard sentinels.
ConfigBuffer FactoryBlock();

// The bytes of one swipe as the reader sends them (in HID mode the same items, typed).
std::vector<std::uint8_t> FormatSwipe(const ConfigBuffer& block, const CardTracks& card);

// The bytes of a delimiter group up to its terminator.
std::vector<std::uint8_t> GroupBytes(const ConfigBuffer& block, std::size_t offset);

} // namespace kardiv
