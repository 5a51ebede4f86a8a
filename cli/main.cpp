// kardiv-cli: the configurator's engine on the command line.
#include "U_Kardiv.h"
#include "command_table.h"
#include "usage_text.h"

#include <iostream>
#include <span>
#include <string_view>
#include <vector>

namespace {

bool AsksForHelp(std::string_view arg) {
    return arg == "--help" || arg == "-h";
}

} // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(true);
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty() || AsksForHelp(args[0]) || args[0] == "help") {
        (args.empty() ? std::cerr : std::cout) << kardiv::FullUsage();
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "--version") {
        std::cout << "kardiv-cli " << kardiv::ProgramVersion << '\n';
        return 0;
    }
    const kardiv::CliCommand* command = kardiv::FindCliCommand(args[0]);
    if (command == nullptr) {
        std::cerr << "kardiv-cli: unknown command " << args[0] << " (see kardiv-cli --help)\n";
        return 2;
    }
    // "--help" anywhere among a command's arguments asks for its usage, not its work.
    for (std::string_view arg : std::span(args).subspan(1)) {
        if (AsksForHelp(arg)) {
            std::cout << kardiv::CommandUsage(*command);
            return 0;
        }
    }
    return command->run(std::span(args).subspan(1), std::cout, std::cerr);
}
