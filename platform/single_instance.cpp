/*
 * Holds the platform-independent decisions: whether two executable names match, and which system
 * versions lock the foreground.
 */
#include "single_instance.h"

#include <algorithm>

namespace kardiv {
namespace {

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

// Passing both ends makes names of different length unequal; letters outside ASCII must match
// exactly.
bool SameImageName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

bool SystemLocksForeground(unsigned platformId, unsigned major, unsigned minor) {
    if (platformId == PlatformNT) {
        return major > 4;
    }
    if (platformId == PlatformWindows) {
        // Version 4.0 gives false, 4.10 true.
        return major > 4 || (major == 4 && minor > 0);
    }
    return false;
}

} // namespace kardiv
