// kardiv-cli preview: what a swipe will type on this computer, from a script or a reader.
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace kardiv {

// Prints the line the reader means, the line a keyboard layout gives, the differing characters
// marked and the setting that fixes them. Status 0 when they agree, 4 when they differ.
int RunPreviewCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

} // namespace kardiv
