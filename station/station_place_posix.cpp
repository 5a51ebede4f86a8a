#include "station_place.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kardiv {
namespace {

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) {
        return entry->pw_dir;
    }
    return {};
}

// Each missing folder of the path made private to the user, as the XDG folders are.
bool MakeFolders(const std::string& path, std::string& error) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot make " + part + ": " + std::strerror(errno);
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

} // namespace

std::string StationHostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
        return "unknown";
    }
    return name;
}

std::string StationDataFolder() {
    // The XDG rules: a relative XDG_DATA_HOME is to be ignored.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') {
        return std::string(data) + "/kardiv";
    }
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.local/share/kardiv";
}

std::string DefaultRecordPath() {
    const std::string folder = StationDataFolder();
    return folder.empty() ? folder : folder + "/station.sqlite";
}

bool MakeDataFolder(std::string& error) {
    const std::string folder = StationDataFolder();
    if (folder.empty()) {
        error = "no data folder: neither XDG_DATA_HOME nor a home folder is known";
        return false;
    }
    return MakeFolders(folder, error);
}

} // namespace kardiv
