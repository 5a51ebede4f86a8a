// kardiv-cli's options, command by command: the one table its commands parse by and that its
// help, man page and Tab completion are checked against.
#pragma once

#include "option_table.h"

#include <span>
#include <string_view>

namespace kardiv {

struct CommandOptions {
    std::string_view command;
    std::span<const OptionEntry> options;
};

// Every command of kardiv-cli, those without options included.
std::span<const CommandOptions> CliOptionTable();
// The options of one command; empty for a command not in the table.
std::span<const OptionEntry> CliOptionsOf(std::string_view command);

} // namespace kardiv
