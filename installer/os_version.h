#pragma once

#include "installer_platform.h"

#include <string>

namespace kardiv {

// Index into the name table below, -1 for a version the table does not know.
int GetOperatingSystem(InstallerPlatform& platform);
std::string OsName(int osIndex);
// "CurrentVersion" of the registry, "10.0" for a 6.3 whose product name holds "10",
// "-1" when the key does not open.
std::string RegistryWindowsVersion(InstallerPlatform& platform);

} // namespace kardiv
