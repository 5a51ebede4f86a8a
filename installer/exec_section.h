#pragma once

#include "install_session.h"

#include <string>

namespace kardiv {

// Starts a program through the shell with its parameters as one quoted argument.
bool RunProgram(InstallSession& session, const std::string& file, const std::string& parameters,
                const std::string& directory, bool wait);

// Runs the exec section that fits this Windows; in an uninstall a program that cannot be
// started goes into the report instead of stopping the run.
void RunExecSection(InstallSession& session, bool uninstalling);

} // namespace kardiv
