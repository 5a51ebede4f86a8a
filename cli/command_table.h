// kardiv-cli's commands as one table: each command's name, its work, its options and its help.
// The program dispatches by it, the commands parse their arguments by it, `--help` and each
// command's help are made from it, and the tests hold the man page and Tab completion to it.
#pragma once

#include "option_table.h"

#include <cstddef>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace kardiv {

using CommandRun = int (*)(std::span<const std::string_view> args, std::ostream& out,
                           std::ostream& err);

// The help's parts, in the order `--help` shows them; a command's own help is its whole part.
enum class CommandGroup { Edit, Devices, Reader, Layout, Station, Doctor, Tools };

// Where a part shows its commands' descriptions: on lines of their own below each usage, or
// beside the usages, in one column after the longest.
enum class DescriptionAt { Below, Beside };

struct CliCommand {
    std::string_view name;
    CommandRun run;
    std::span<const OptionEntry> options;
    CommandGroup group;
    // The arguments after the name; a line after the first is shown from the column after the
    // name.
    std::string_view usage;
    // Its lines, without the part's indentation.
    std::string description;
};

struct CommandGroupHelp {
    CommandGroup group;
    std::string heading; // its lines up to the first command's usage
    DescriptionAt descriptions = DescriptionAt::Below;
    // Beside: the spaces between the longest usage and the descriptions.
    std::size_t gap = 3;
    std::string notes = {}; // its lines after the last command, as shown
    // False in a build without the part's work (the station without its database): its commands
    // are named together with why, and only say so when run.
    bool built = true;
    std::string_view unbuilt = {}; // why, as the part's description when it is not built
    // False for a part whose commands this build names but whose work it cannot do (also the
    // Linux-only diagnosis on Windows): the full help leaves it out.
    bool advertised = true;
};

// Every command of kardiv-cli, in the order of the help.
std::span<const CliCommand> CliCommands();
// The command of that name; nullptr for none.
const CliCommand* FindCliCommand(std::string_view name);
// The options of one command; empty for a command not in the table.
std::span<const OptionEntry> CliOptionsOf(std::string_view command);
// Every part of the help, in its order.
std::span<const CommandGroupHelp> CliCommandGroups();
const CommandGroupHelp& HelpOf(CommandGroup group);

} // namespace kardiv
