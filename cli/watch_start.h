// The device watch is made on first use; making it can fail (a system that refuses the watch's
// hidden window), and a command reports that instead of ending on an uncaught exception.
#pragma once

#include <iosfwd>
#include <string_view>

namespace kardiv {

// Makes the device watch if it is not made yet; false, with the reason written as
// "<who>: the device watch could not start: ...", when it cannot be made.
bool DeviceWatchMade(std::string_view who, std::ostream& err);

} // namespace kardiv
