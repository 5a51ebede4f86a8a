/*
 * Answers from the Windows API and environment, with no second source for the folder.
 */
#include "station_place.h"

#include <cstdlib>
#include <windows.h>

namespace kardiv {

std::string StationHostName() {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof name;
    // The call turns size from the buffer's capacity into the name's length, without the
    // terminator.
    return GetComputerNameA(name, &size) && size > 0 ? std::string(name, size) : "unknown";
}

long StationProcessId() {
    return static_cast<long>(GetCurrentProcessId());
}

std::string StationDataFolder() {
    const char* local = std::getenv("LOCALAPPDATA");
    return local && *local ? std::string(local) + "\\Kardiv" : std::string();
}

} // namespace kardiv
