#pragma once

#include <string>
#include <vector>

namespace kardiv {

constexpr unsigned long kPnputilRestartNeeded = 3010;

// What portdrv writes once "pnputil" has ended, and the exit code it ends with.
struct DriverResult {
    std::vector<std::string> lines;
    int exitCode;
};

DriverResult ResultOfPnputil(unsigned long pnputilExitCode);
DriverResult ResultWhenNotStarted();

} // namespace kardiv
