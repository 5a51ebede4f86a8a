// kardiv-cli edit: the main window's settings edited by a list of user actions, then printed.
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace kardiv {

// args are the words after "edit". Exit status: 0 printed, 1 the block was refused, 2 bad
// arguments or a file that cannot be read.
int RunEditCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

} // namespace kardiv
