#pragma once

#include <string>
#include <vector>

namespace kardiv {

constexpr unsigned long kPnputilRestartNeeded = 3010;
// The system's own codes for a program the shell could not find, and the one portdrv ends with
// then: Windows XP and Wine have no pnputil.
constexpr unsigned long kFileNotFound = 2;
constexpr unsigned long kPathNotFound = 3;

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
