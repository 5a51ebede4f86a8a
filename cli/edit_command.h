// kardiv-cli edit: the main window's settings edited by a list of user actions, then printed.
#pragma once

#include "config_block_codec.h"

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace kardiv {

// args are the words after "edit". Exit status: 0 printed, 1 the block was refused, 2 bad
// arguments or a file that cannot be read.
int RunEditCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

// The window's controls as JSON once the window read this reply (length and CRC already
// checked) from a reader of this model and firmware; what the window would say goes to err.
std::string WindowJsonOfReply(std::uint16_t pid, std::uint16_t firmware, const ConfigBuffer& reply,
                              std::ostream& err);

} // namespace kardiv
