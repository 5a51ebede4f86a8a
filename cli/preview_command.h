// kardiv-cli preview: what a swipe will type on this computer, from a script or a reader.
#pragma once

#include "config_block_codec.h"

#include <iosfwd>
#include <span>
#include <string_view>

namespace kardiv {

// Prints the line the reader means, the line a keyboard layout gives, the differing characters
// marked and the setting that fixes them. Status 0 when they agree, 4 when they differ.
int RunPreviewCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

// A warning line when a reader in keyboard mode holding block types the sample card differently
// under this computer's layout; nothing when it does not, or when the layout cannot be read.
void WarnOfThisLayout(const ConfigBuffer& block, std::string_view prefix, std::ostream& err);

} // namespace kardiv
