// kardiv-cli's help, made from its command table as this build has it: the platform's own port
// names, record folder and stop keys; only the commands whose work this build can do.
#pragma once

#include "command_table.h"

#include <span>
#include <string>
#include <string_view>

namespace kardiv {

// The lines that begin every help text.
std::string_view UsageHead();
// One part of the help: its heading, the usage and description of each of its commands among
// commands (or, when the part is not built, their names and why), its notes.
std::string GroupUsage(const CommandGroupHelp& group, std::span<const CliCommand> commands);
// A command's own help: the head and its part.
std::string CommandUsage(const CliCommand& command);
// The head, every advertised part and the options of the program itself.
std::string FullUsage();

} // namespace kardiv
