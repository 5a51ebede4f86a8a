#pragma once

#include "install_session.h"

#include <optional>
#include <string>

namespace kardiv {

// Starts a program through the shell with its parameters as one quoted argument; its exit code
// (0 without wait), nullopt when it could not be started.
std::optional<unsigned long> RunProgram(InstallSession& session, const std::string& file,
                                        const std::string& parameters, const std::string& directory,
                                        bool wait);

// Runs the exec section that fits this Windows; in an uninstall a program that cannot be
// started goes into the report instead of stopping the run. A program that ends with an error
// code goes into programFailures (the report in an uninstall), one that asks for a restart
// sets restartNeeded.
void RunExecSection(InstallSession& session, bool uninstalling);

} // namespace kardiv
