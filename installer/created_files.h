#pragma once

#include "install_session.h"

#include <optional>
#include <set>
#include <string>

namespace kardiv {

// The installed copy of "install.ini" records, after its "[InstDir]", the system-folder and
// font files that the install created, so that the uninstall removes those and leaves files
// that were there before (or that a failed copy never put there).

// Adds path to the record of this install and saves it into the installed copy of the script.
void RecordCreatedFile(InstallSession& session, const std::string& path);

// The recorded paths in upper case; nullopt for a script installed without the record.
std::optional<std::set<std::string>> CreatedFilesRecord(InstallScript& script);

} // namespace kardiv
