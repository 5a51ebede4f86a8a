#pragma once

#include "install_session.h"

#include <string>

namespace kardiv {

// Writes a shortcut to target into a special folder (and a subfolder of it) and returns the
// path of the ".lnk" file; empty when it could not be saved.
std::string CreateShortcut(InstallSession& session, const std::string& target, int csidl,
                           const std::string& subfolder);

// The "[Desktop]", "[Start]" and "[StartUp]" sections of an install, each shortcut asked.
void InstallShortcutSections(InstallSession& session);

// The same sections in an uninstall: every shortcut deleted, failures reported.
void RemoveShortcutSections(InstallSession& session);

} // namespace kardiv
