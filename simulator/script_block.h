// A .tvk script turned into the block a configurator would program from it.
#pragma once

#include "config_block_codec.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kardiv {

struct ScriptBlock {
    std::optional<ConfigBuffer> block;
    std::string error; // the reason when there is no block
};

ScriptBlock LoadScriptBlock(const std::string& path, std::uint16_t firmwareRevision);

} // namespace kardiv
