// Blocks a reader stand-in accepts: any 60 bytes under their CRC.
#pragma once

#include "config_block_codec.h"

namespace kardiv::testing {

// The bytes seed, seed + step, seed + 2 step, ... and their CRC; 0xFF beyond.
inline ConfigBuffer TestBlock(std::uint8_t seed, std::uint8_t step = 3) {
    ConfigBuffer block;
    block.fill(0xFF);
    for (std::size_t i = 0; i < ConfigBlockSize; ++i) {
        block[i] = static_cast<std::uint8_t>(seed + step * i);
    }
    StoreBlockCrc(block);
    return block;
}

} // namespace kardiv::testing
