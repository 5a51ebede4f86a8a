#include "station_place.h"

#include <cstdlib>
#include <windows.h>

namespace kardiv {

std::string StationHostName() {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof name;
    return GetComputerNameA(name, &size) && size > 0 ? std::string(name, size) : "unknown";
}

std::string StationDataFolder() {
    const char* local = std::getenv("LOCALAPPDATA");
    return local && *local ? std::string(local) + "\\Kardiv" : std::string();
}

std::string DefaultRecordPath() {
    const std::string folder = StationDataFolder();
    return folder.empty() ? folder : folder + "\\station.sqlite";
}

bool MakeDataFolder(std::string& error) {
    const std::string folder = StationDataFolder();
    if (folder.empty()) {
        error = "no data folder: LOCALAPPDATA is not set";
        return false;
    }
    if (!CreateDirectoryA(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        error = "cannot make " + folder + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    return true;
}

} // namespace kardiv
