// A pseudo-terminal for a virtual reader in a test: the slave's path is what the descriptor
// names, the master stays open (and the slave with it) until the object goes.
#pragma once

#include <fcntl.h>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <unistd.h>

namespace kardiv {

class TTestPty {
public:
    TTestPty() : master(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
            throw std::runtime_error("no pseudo-terminal");
        }
        path = ptsname(master);
    }
    TTestPty(const TTestPty&) = delete;
    TTestPty& operator=(const TTestPty&) = delete;
    ~TTestPty() { close(master); }

    int master;
    std::string path;
};

} // namespace kardiv
