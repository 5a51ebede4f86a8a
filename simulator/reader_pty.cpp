/*
 * Creates a pseudo-terminal, keeps both of its ends open and moves bytes through the master end
 * without blocking. Open must succeed before Link, which points a symbolic link at the slave path
 * that Open stored. HangUp removes the link and closes both ends, and the destructor runs it too.
 */
#include "reader_pty.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace kardiv {

ReaderPty::~ReaderPty() {
    HangUp();
}

bool ReaderPty::Open(std::string& error) {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    slavePath = ptsname(master);
    slave = open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        error = slavePath + ": " + std::strerror(errno);
        return false;
    }
    // Raw from the start: bytes sent before the user sets the line up must not echo back.
    termios t{};
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    // Without O_NONBLOCK, Receive would stall when nothing is waiting and Send would block on a
    // full queue instead of getting EAGAIN and retrying.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    return true;
}

bool ReaderPty::Link(const std::string& path, std::string& error) {
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            error = path + ": exists and is not a symbolic link";
            return false;
        }
        unlink(path.c_str());
    }
    if (symlink(slavePath.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    linkPath = path;
    return true;
}

std::vector<std::uint8_t> ReaderPty::Receive() {
    std::vector<std::uint8_t> bytes(256);
    // A closed master or a failed read, EAGAIN included, gives n = -1 and so an empty vector.
    const ssize_t n = master >= 0 ? read(master, bytes.data(), bytes.size()) : -1;
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return bytes;
}

bool ReaderPty::Send(std::uint8_t byte) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const ssize_t n = write(master, &byte, 1);
        if (n == 1) {
            return true;
        }
        if (n < 0 && errno != EAGAIN) {
            return false;
        }
        usleep(1000); // the user is not reading; its queue is full
    }
    return false;
}

void ReaderPty::HangUp() {
    if (!linkPath.empty()) {
        unlink(linkPath.c_str());
        linkPath.clear();
    }
    // The slave held here must go as well, and -1 marks each end as closed, so a second HangUp
    // does nothing.
    for (int* fd : {&slave, &master}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
}

} // namespace kardiv
