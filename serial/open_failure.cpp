/*
 * Parses one line of the kernel's lock table and returns its pid only if device and inode both
 * match.
 */
#include "open_failure.h"

#include <cstdio>

namespace kardiv {

long LockHolder(const std::string& lockLine, unsigned major, unsigned minor, unsigned long inode) {
    long pid = 0;
    unsigned lineMajor = 0;
    unsigned lineMinor = 0;
    unsigned long lineInode = 0;
    // "N: KIND MODE ACCESS PID MAJ:MIN:INODE START END"; a blocked waiter has "->" after "N:".
    const std::size_t colon = lockLine.find(':');
    if (colon == std::string::npos) {
        return 0;
    }
    const std::string rest = lockLine.substr(colon + 1);
    char kind[16] = {};
    char mode[16] = {};
    char access[16] = {};
    // Device numbers are hexadecimal and the inode decimal: "00:1a:5" reads as major 0, minor 26,
    // inode 5. Widths of 15 leave room for the terminating null.
    if (std::sscanf(rest.c_str(), " %15s %15s %15s %ld %x:%x:%lu", kind, mode, access, &pid,
                    &lineMajor, &lineMinor, &lineInode) != 7 ||
        kind[0] == '-') {
        return 0;
    }
    return lineMajor == major && lineMinor == minor && lineInode == inode ? pid : 0;
}

} // namespace kardiv
