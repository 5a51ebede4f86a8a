// kardiv-cli doctor: why a reader is not usable here, one line per finding with its fix.
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace kardiv {

// 0 when nothing keeps the readers from use, 1 when a finding does, 2 for bad arguments (and on
// Windows, where the checks do not apply).
int RunDoctorCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

} // namespace kardiv
