/*
 * Both functions rest on the platform's StationDataFolder, and both take an empty folder to mean
 * there is no place for the record.
 */
#include "station_place.h"

#include <filesystem>
#include <system_error>

namespace kardiv {

std::string DefaultRecordPath() {
    const std::string folder = StationDataFolder();
    return folder.empty() ? folder : (std::filesystem::path(folder) / "station.sqlite").string();
}

bool MakeDataFolder(std::string& error) {
    const std::string folder = StationDataFolder();
    if (folder.empty()) {
        error = "no data folder for the record: the system names no home or data folder";
        return false;
    }
    std::error_code failure;
    // True only when the folder was newly made, so one that already exists keeps its permissions
    // and still counts as success.
    if (std::filesystem::create_directories(folder, failure)) {
        // Private to the user, as the base directories of the desktop's rules are.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, failure);
    }
    if (failure) {
        error = "cannot make " + folder + ": " + failure.message();
        return false;
    }
    return true;
}

} // namespace kardiv
