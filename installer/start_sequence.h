#pragma once

#include "install_session.h"

#include <string>
#include <vector>

namespace kardiv {

// Reads "install.ini" of the WorkingFolder into the session; false when there is none.
bool LoadInstallScript(InstallSession& session);
void ConfirmRun(InstallSession& session, bool uninstalling);
bool RunScript(InstallSession& session, bool uninstalling);

// The whole work of the installer window's one timer tick: detection, the choice between
// install and uninstall, the hand-over, the run and the final message. arguments are the
// command line without options; passOn is what a hand-over gives on to the copy.
ExitCode Timer1Timer(InstallSession& session, const std::vector<std::string>& arguments,
                     const std::string& passOn);

} // namespace kardiv
