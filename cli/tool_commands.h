// Small helpers of kardiv-cli: a delimiter text's bytes and a block's CRC.
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace kardiv {

// encode --hid|--vcp TEXT: upper-case hex pairs separated by one space, an empty line for none.
int RunEncodeCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);
// crc HEX: four upper-case hex digits.
int RunCrcCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

} // namespace kardiv
