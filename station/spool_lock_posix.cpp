#include "spool_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kardiv {

// flock rather than a record lock: it belongs to the open file, so two stations in one process (as
// in the tests) exclude each other too, and it never meets SQLite's own locks on the spool.
std::unique_ptr<SpoolLock> SpoolLock::Take(const std::string& spoolPath) {
    const std::string path = spoolPath + ".lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw StationRecordError(path +
                                 ": the spool's lock cannot be made: " + std::strerror(errno));
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) {
            return nullptr;
        }
        throw StationRecordError(path + ": the spool cannot be locked: " + std::strerror(error));
    }
    return std::unique_ptr<SpoolLock>(new SpoolLock(fd));
}

SpoolLock::~SpoolLock() {
    close(static_cast<int>(handle_));
}

} // namespace kardiv
