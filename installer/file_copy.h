#pragma once

#include "install_session.h"

#include <string>

namespace kardiv {

// Copies one file in 8192-byte chunks and gives it the source's time stamp; asks before
// replacing an existing file unless forced or OverwriteAll. False only when the source is
// missing; every other failure raises the run's error. created, when given, receives the
// target's path if the copy makes a file that was not there before (also when the copy then
// breaks off and raises), and stays empty otherwise.
bool CopyOneFile(InstallSession& session, const std::string& source, const std::string& destination,
                 bool force, std::string* created = nullptr);

// Shell deletion without question or progress window; a folder goes with its content.
bool DeleteSilently(InstallSession& session, const std::string& path);

} // namespace kardiv
