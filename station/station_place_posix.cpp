/*
 * Answers from the POSIX calls and the environment, with a fallback for each name or folder that
 * is missing.
 */
#include "station_place.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace kardiv {
namespace {

std::string HomeFolder() {
    // An empty HOME counts as unset, and the password database is asked.
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) {
        return entry->pw_dir;
    }
    return {};
}

} // namespace

std::string StationHostName() {
    char name[256] = {};
    // The spared last byte stays zero, so a truncated name is still terminated.
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
        return "unknown";
    }
    return name;
}

long StationProcessId() {
    return static_cast<long>(getpid());
}

std::string StationDataFolder() {
    // The XDG rules: a relative XDG_DATA_HOME is to be ignored.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') {
        return std::string(data) + "/kardiv";
    }
    const std::string home = HomeFolder();
    // Without a home, the suffix alone would name a folder at the root.
    return home.empty() ? std::string() : home + "/.local/share/kardiv";
}

} // namespace kardiv
