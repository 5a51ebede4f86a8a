#include "open_failure.h"
#include "port_table.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kardiv {
namespace {

struct Holder {
    long pid = 0;
    bool fromLockFile = false; // only what a file anyone may write claims
};

// Who holds the device: a program that locked it as this suite does (flock, seen in
// /proc/locks), or one that left a UUCP lock file with its pid.
Holder HolderOf(const std::string& path) {
    struct stat node {};
    if (stat(path.c_str(), &node) != 0) {
        return {};
    }
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        if (const long pid = LockHolder(line, major(node.st_dev), minor(node.st_dev),
                                        static_cast<unsigned long>(node.st_ino))) {
            return {pid, false};
        }
    }
    const std::string name = path.substr(path.find_last_of('/') + 1);
    for (const std::string& dir : LockFolders()) {
        if (const long pid = LockFilePid(dir + "/LCK.." + name)) {
            return {pid, true};
        }
    }
    return {};
}

OpenFailure InUse(const std::string& path, const Holder& holder) {
    std::string who;
    if (holder.pid > 0) {
        who = holder.fromLockFile ? " (its lock file names pid " : " (pid ";
        who += std::to_string(holder.pid) + ")";
    }
    return {OpenFailureKind::InUse, "in use by another program" + who + ": " + path, holder.pid};
}

OpenFailure FromErrno(const std::string& path, int error) {
    switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
        return {OpenFailureKind::NotFound, "not found: " + path};
    case EACCES:
    case EPERM:
        return {OpenFailureKind::PermissionDenied,
                "permission denied: this user may not open " + path +
                    "; install the udev rule (scripts/install-udev-rule.sh) and plug the reader "
                    "in again"};
    case EBUSY:
        return InUse(path, HolderOf(path));
    default:
        return {OpenFailureKind::Other, path + ": " + std::strerror(error)};
    }
}

} // namespace

std::vector<std::string>& LockFolders() {
    static std::vector<std::string> folders = {"/run/lock", "/var/lock"};
    return folders;
}

long LockFilePid(const std::string& path) {
    // The lock folder is writable by every user: what lies there may be a FIFO (whose open would
    // wait for a writer for ever), a link to anything, a device or a huge file. Only a regular
    // file is read, opened without blocking or following a link, and only its first bytes.
    struct stat entry {};
    if (lstat(path.c_str(), &entry) != 0 || !S_ISREG(entry.st_mode)) {
        return 0;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    struct stat opened {};
    char text[32] = {};
    const bool same = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                      opened.st_dev == entry.st_dev && opened.st_ino == entry.st_ino;
    const ssize_t n = same ? ::read(fd, text, sizeof text - 1) : -1;
    ::close(fd);
    // The UUCP form: the pid in decimal, padded with blanks to ten columns, and a line end.
    long pid = 0;
    if (n <= 0 || std::sscanf(text, " %10ld", &pid) != 1 || pid <= 0) {
        return 0;
    }
    return pid;
}

OpenFailure DiagnoseOpenFailure(int port) {
    const std::string path = PortPath(port);
    if (path.empty()) {
        return {OpenFailureKind::NotFound, "not found: no reader is on COM" + std::to_string(port) +
                                               " (kardiv-cli list shows the readers present)"};
    }
    return DiagnoseDeviceFailure(path);
}

OpenFailure DiagnoseDeviceFailure(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return FromErrno(path, errno);
    }
    OpenFailure failure{OpenFailureKind::Other, path + ": the port refused its line settings"};
    if (!isatty(fd)) {
        failure = {OpenFailureKind::NotATerminal, "not a terminal: " + path};
    } else if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        failure = errno == EWOULDBLOCK ? InUse(path, HolderOf(path)) : FromErrno(path, errno);
    }
    ::close(fd);
    return failure;
}

} // namespace kardiv
