// The fields of a configuration block that a reader holds differently from what it was sent.
#pragma once

#include "config_block_codec.h"

#include <string>
#include <vector>

namespace kardiv {

// The names of the differing fields (TrackOptions, Track1Start, ...), in block order.
std::vector<std::string> DifferingFields(const ConfigBuffer& sent, const ConfigBuffer& held);

} // namespace kardiv
