// A build without the station's database: the commands are named, and say they are missing.
#include "reader_commands.h"
#include "station_commands.h"

#include <ostream>

namespace kardiv {

bool StationBuilt() {
    return false;
}

int RunProvisionCommand(std::span<const std::string_view>, std::ostream&, std::ostream& err) {
    err << "kardiv-cli: provision/report are not available in this build\n";
    return ExitBadArguments;
}

int RunReportCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    return RunProvisionCommand(args, out, err);
}

} // namespace kardiv
