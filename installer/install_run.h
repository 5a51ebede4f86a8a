#pragma once

#include "install_session.h"

#include <string>

namespace kardiv {

extern const char* const kUninstallKey;

// The product part of a package name such as "Product V1.2"; the whole name when it has no
// capital "V" with a letter before it.
std::string PackageBaseName(const std::string& packageName);

void CheckPreviousInstall(InstallSession& session);
std::string ChooseInstallDir(InstallSession& session);
void RegisterUninstall(InstallSession& session, const std::string& name, const std::string& folder,
                       const std::string& exeName);
void CopyFolder(InstallSession& session, const std::string& source, const std::string& destination);

void InstallRun(InstallSession& session);

} // namespace kardiv
