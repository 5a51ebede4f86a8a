// kardiv-cli's commands that talk to a reader on a serial port: read, program, check,
// monitor.
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace kardiv {

// Exit status of the reader commands.
inline constexpr int ExitOk = 0;
inline constexpr int ExitRefused = 1; // the block was refused by a firmware gate
inline constexpr int ExitBadArguments = 2;
inline constexpr int ExitNoReader = 3; // no answer, a short or corrupt reply, the reader unplugged
inline constexpr int ExitMismatch = 4; // the reader holds something else than was sent
inline constexpr int ExitPortUnavailable = 5; // the port could not be opened (the reason printed)
// Ended by a signal: 128 + its number (130 for Ctrl-C), after the lock keys were put back.

int RunReadCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);
int RunProgramCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);
// Reads the reader back and compares it with a script, writing nothing.
int RunCheckCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);
int RunMonitorCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

} // namespace kardiv
