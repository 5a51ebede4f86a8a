// list and watch: the readers plugged in now, and readers coming and going until Ctrl-C.
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace kardiv {

// list [--vid HHHH]: one line per reader (port, model, revision, serial number, location), each
// marked when this user may not open its port.
int RunListCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);
// watch [--vid HHHH]: takes the reader offered as the configurator does (its port opened at 9600
// baud) and prints every arrival and removal as it happens, until Ctrl-C.
int RunWatchCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

} // namespace kardiv
