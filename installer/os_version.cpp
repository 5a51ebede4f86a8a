/*
 * Maps the system's version record to an index and the index to a short name. The platform id
 * picks the 9x or NT branch, and major and minor numbers decide within it; the registry is
 * consulted only for 6.2. The index is a position in the array in OsName, so the numbers returned
 * here and the order there must change together.
 */
#include "os_version.h"

#include <array>

namespace kardiv {

namespace {
constexpr std::uint32_t kWindows9x = 1;
constexpr std::uint32_t kWindowsNt = 2;
constexpr std::uint8_t kWorkstation = 1;

int Windows9xIndex(const VersionInfo& v) {
    if (v.major != 4) {
        return -1;
    }
    switch (v.minor) {
    case 0:
        return 0;
    case 10:
        // Windows 98 Second Edition reports " A" with a leading blank, so the letter is at
        // position 1; the length is tested first because the text may be empty.
        return v.servicePack.size() >= 2 && v.servicePack[1] == 'A' ? 2 : 1;
    case 90:
        return 3;
    default:
        return -1;
    }
}

int WindowsNtIndex(const VersionInfo& v, InstallerPlatform& platform) {
    bool workstation = v.productType == kWorkstation;
    if (v.major == 3 || v.major == 4) {
        // NT 3 and NT 4 share one entry, "WinNT".
        return 4;
    }
    if (v.major == 5) {
        // The position is the minor number: 5.0 gives 5 (Win2000), 5.1 gives 6 (WinXP) and 5.2
        // gives 8 (Server2003).
        constexpr std::array<int, 3> byMinor{5, 6, 8};
        return v.minor < byMinor.size() ? byMinor[v.minor] : -1;
    }
    if (v.major != 6) {
        return -1;
    }
    switch (v.minor) {
    case 0:
        return workstation ? 11 : 12;
    case 1:
        // Here the server has the lower index, the reverse of 6.0 above, as the name array has it.
        return workstation ? 14 : 13;
    case 2: {
        // Windows 8.1 and 10 report 6.2 to programs that do not declare them; the registry
        // still tells the truth.
        int index = 15;
        // A key that does not open ("-1") or a missing value (empty) matches neither test and
        // leaves 15.
        if (RegistryWindowsVersion(platform) == "6.3") {
            index = 16;
        }
        if (RegistryWindowsVersion(platform) == "10.0") {
            index = 17;
        }
        return index;
    }
    default:
        return -1;
    }
}
} // namespace

std::string RegistryWindowsVersion(InstallerPlatform& platform) {
    const std::string key = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    if (!platform.KeyOpens(key)) {
        return "-1";
    }
    auto version = platform.ReadString(key, "CurrentVersion").value_or("");
    auto product = platform.ReadString(key, "ProductName").value_or("");
    // Windows 10 keeps "6.3" in this value, so the product name has to tell it from 8.1: "Windows
    // 10 Pro" turns the result into "10.0".
    if (version == "6.3" && product.find("10") != std::string::npos) {
        version = "10.0";
    }
    return version;
}

int GetOperatingSystem(InstallerPlatform& platform) {
    auto version = platform.QueryVersion();
    if (!version) {
        return -1;
    }
    if (version->platformId == kWindows9x) {
        return Windows9xIndex(*version);
    }
    if (version->platformId == kWindowsNt) {
        return WindowsNtIndex(*version, platform);
    }
    return -1;
}

std::string OsName(int osIndex) {
    static const std::array<const char*, 18> names{
        "Win95",      "Win98",        "Win98se",    "WinME",      "WinNT",        "Win2000",
        "WinXP",      "XPPro64",      "Server2003", "HomeServer", "Server2003r2", "WinVista",
        "Server2008", "Server2008r2", "Win7",       "Win8",       "Win8.1",       "Win10"};
    if (osIndex < 0 || osIndex >= static_cast<int>(names.size())) {
        return "Unknown";
    }
    return names[static_cast<std::size_t>(osIndex)];
}

} // namespace kardiv
