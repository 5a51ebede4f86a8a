// kardiv-cli: the configurator's engine on the command line.
#include "U_Kardiv.h"
#include "device_commands.h"
#include "doctor_command.h"
#include "edit_command.h"
#include "preview_command.h"
#include "reader_commands.h"
#include "station_commands.h"
#include "tool_commands.h"
#include "usage_text.h"

#include <array>
#include <iostream>
#include <span>
#include <string_view>
#include <vector>

namespace {

using Command = int (*)(std::span<const std::string_view>, std::ostream&, std::ostream&);

// One row of the command table: the word typed first, the function that gets the arguments after
// it, and the part of the usage text its --help prints.
struct Entry {
    std::string_view name;
    Command run;
    kardiv::UsagePart usage;
};

// The count must match the rows: more rows do not compile, and a larger count would add rows with
// an empty name and a null function, which an empty first argument would match. Commands with the
// same usage part share one help text, as encode and crc do.
constexpr std::array<Entry, 13> Commands = {{
    {"list", kardiv::RunListCommand, kardiv::UsagePart::Devices},
    {"watch", kardiv::RunWatchCommand, kardiv::UsagePart::Devices},
    {"edit", kardiv::RunEditCommand, kardiv::UsagePart::Edit},
    {"read", kardiv::RunReadCommand, kardiv::UsagePart::Reader},
    {"program", kardiv::RunProgramCommand, kardiv::UsagePart::Reader},
    {"check", kardiv::RunCheckCommand, kardiv::UsagePart::Reader},
    {"monitor", kardiv::RunMonitorCommand, kardiv::UsagePart::Reader},
    {"preview", kardiv::RunPreviewCommand, kardiv::UsagePart::Layout},
    {"provision", kardiv::RunProvisionCommand, kardiv::UsagePart::Station},
    {"report", kardiv::RunReportCommand, kardiv::UsagePart::Station},
    {"doctor", kardiv::RunDoctorCommand, kardiv::UsagePart::Doctor},
    {"encode", kardiv::RunEncodeCommand, kardiv::UsagePart::Tools},
    {"crc", kardiv::RunCrcCommand, kardiv::UsagePart::Tools},
}};

bool AsksForHelp(std::string_view arg) {
    return arg == "--help" || arg == "-h";
}

} // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(true);
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty() || AsksForHelp(args[0]) || args[0] == "help") {
        (args.empty() ? std::cerr : std::cout) << kardiv::FullUsage();
        // Usage printed for want of arguments is an error, on the error stream with status 2;
        // usage asked for is the output and ends with 0.
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "--version") {
        std::cout << "kardiv-cli " << kardiv::ProgramVersion << '\n';
        return 0;
    }
    for (const Entry& entry : Commands) {
        if (entry.name != args[0]) {
            continue;
        }
        // "--help" anywhere among a command's arguments asks for its usage, not its work.
        for (std::string_view arg : std::span(args).subspan(1)) {
            if (AsksForHelp(arg)) {
                // The arguments are searched before the command runs, so "read --port --help"
                // prints the usage and opens no port.
                std::cout << kardiv::UsageHead() << '\n' << kardiv::UsageOf(entry.usage);
                return 0;
            }
        }
        return entry.run(std::span(args).subspan(1), std::cout, std::cerr);
    }
    std::cerr << "kardiv-cli: unknown command " << args[0] << " (see kardiv-cli --help)\n";
    // Reached when no row's name matched.
    return 2;
}
