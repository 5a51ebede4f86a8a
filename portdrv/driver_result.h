#pragma once

#include <string>
#include <vector>

namespace kardiv {

constexpr unsigned long kPnputilRestartNeeded = 3010;

// What portdrv writes once "pnputil" has ended, and the exit code it ends with: pnputil's own
// code, so that the installer that started portdrv can tell a restart request (3010) and name
// what went wrong in the system's words.
struct DriverResult {
    std::vector<std::string> lines;
    unsigned long exitCode;
    bool failed;
};

DriverResult ResultOfPnputil(unsigned long pnputilExitCode);
// shellError: why the shell did not start pnputil (refused elevation, not found); never 0.
DriverResult ResultWhenNotStarted(unsigned long shellError);

} // namespace kardiv
