#include "open_failure.h"
#include "port_table.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kardiv {
namespace {

// Who holds the device: a program that locked it as this suite does (flock, seen in
// /proc/locks), or one that left a UUCP lock file with its pid.
long HolderOf(const std::string& path) {
    struct stat node {};
    if (stat(path.c_str(), &node) != 0) {
        return 0;
    }
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        if (const long pid = LockHolder(line, major(node.st_dev), minor(node.st_dev),
                                        static_cast<unsigned long>(node.st_ino))) {
            return pid;
        }
    }
    const std::string name = path.substr(path.find_last_of('/') + 1);
    for (const char* dir : {"/run/lock/", "/var/lock/"}) {
        std::ifstream lockFile(std::string(dir) + "LCK.." + name);
        long pid = 0;
        if (lockFile >> pid && pid > 0) {
            return pid;
        }
    }
    return 0;
}

OpenFailure InUse(const std::string& path, long holder) {
    return {OpenFailureKind::InUse,
            "in use by another program" +
                (holder > 0 ? " (pid " + std::to_string(holder) + ")" : std::string()) + ": " +
                path,
            holder};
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

OpenFailure DiagnoseOpenFailure(int port) {
    const std::string path = PortPath(port);
    if (path.empty()) {
        return {OpenFailureKind::NotFound, "not found: no reader is on COM" + std::to_string(port) +
                                               " (kardiv-cli list shows the readers present)"};
    }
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
