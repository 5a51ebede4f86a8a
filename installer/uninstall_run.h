#pragma once

#include "install_session.h"

#include <string>

namespace kardiv {

extern const char* const kHandOverFolder;

// Removes path, made from entry, when it is that one file; true when no such file is left. A
// wildcard or a name that is no file name would delete others, the shell deletes a folder with
// everything in it, and a path too long for Windows must not reach it: those are refused, and so
// is a folder of that name. A file already gone (removed by an earlier uninstall that kept its
// entry, or a shortcut declined at the install) is no failure.
bool RemoveOneFile(InstallSession& session, const std::string& entry, const std::string& path);

int CountProcesses(InstallerPlatform& platform, const std::string& fileName);

// Moves the uninstall out of the package folder: copies install.exe to the temporary folder,
// starts the copy with the same folder (and passOn, the options of this run) and ends; in the
// copy, waits for the first instance to be gone and takes the folder as WorkingFolder.
void HandOver(InstallSession& session, const std::string& argument, const std::string& passOn);

void UnregisterUninstall(InstallSession& session, const std::string& name);
// The package name and "_Unistall_Log.txt".
std::string ReportFileName(const InstallSession& session);
// The folder part of WorkingFolder and the report file's name.
std::string ReportFilePath(const InstallSession& session);

void UninstallRun(InstallSession& session);

} // namespace kardiv
