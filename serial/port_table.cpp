/*
 * Keeps a mutex-guarded table from port number to device path and converts between port numbers
 * and COM names. UsePortPath ties both together: it tries the text as a COM name, then as a path
 * already mapped, and last claims the lowest empty slot. An empty string marks a free slot, and 0
 * means no port.
 */
#include "port_table.h"

#include <array>
#include <cctype>
#include <mutex>

namespace kardiv {
namespace {

// The device watch maps ports from its own thread on some platforms.
std::mutex& PathLock() {
    static std::mutex lock;
    return lock;
}

// Slot 0 exists only so that port numbers index directly.
std::array<std::string, LastPort + 1>& Paths() {
    static std::array<std::string, LastPort + 1> paths;
    return paths;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // Only text is upper-cased, so prefix must be given in capitals.
        if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

// The caller must hold PathLock. Passing an empty path finds the lowest free port.
int FindLocked(std::string_view path) {
    for (int n = FirstPort; n <= LastPort; ++n) {
        if (Paths()[n] == path) {
            return n;
        }
    }
    return 0;
}

} // namespace

bool IsPortNumber(int port) {
    return port >= FirstPort && port <= LastPort;
}

std::string PortName(int port) {
    std::string name = "COM" + std::to_string(port);
    return port >= 10 ? "\\\\.\\" + name : name;
}

int PortNumberFromName(std::string_view name) {
    if (StartsWithNoCase(name, "\\\\.\\")) {
        name.remove_prefix(4);
    }
    // With the prefix gone, 4 or 5 characters leave one or two digits: "COM12" gives 1, then 12.
    if (!StartsWithNoCase(name, "COM") || name.size() < 4 || name.size() > 5) {
        return 0;
    }
    int port = 0;
    for (char c : name.substr(3)) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return 0;
        }
        port = port * 10 + (c - '0');
    }
    return IsPortNumber(port) ? port : 0;
}

void SetPortPath(int port, std::string path) {
    if (IsPortNumber(port)) {
        std::lock_guard guard(PathLock());
        Paths()[port] = std::move(path);
    }
}

void ClearPortPath(int port) {
    SetPortPath(port, {});
}

std::string PortPath(int port) {
    if (!IsPortNumber(port)) {
        return {};
    }
    std::lock_guard guard(PathLock());
    return Paths()[port];
}

int FindPortByPath(std::string_view path) {
    if (path.empty()) {
        return 0;
    }
    std::lock_guard guard(PathLock());
    return FindLocked(path);
}

int UsePortPath(std::string_view path) {
    if (const int named = PortNumberFromName(path)) {
        return named;
    }
    if (path.empty()) {
        return 0;
    }
    // One lock spans search and claim, so two threads can't take the same slot. FindPortByPath
    // would lock the non-recursive mutex again.
    std::lock_guard guard(PathLock());
    if (const int mapped = FindLocked(path)) {
        return mapped;
    }
    const int free = FindLocked("");
    if (free != 0) {
        Paths()[free] = std::string(path);
    }
    return free;
}

} // namespace kardiv
