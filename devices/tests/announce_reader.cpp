// Plugs a virtual reader in for a test: announces it (on a fresh pseudo-terminal, or on the given
// path) and unplugs it again on SIGTERM or SIGINT. A SIGKILL leaves the descriptor behind, as a
// crashed stand-in would.
//   kardiv-test-announce PID SERIAL [TTY]
#include "reader_ids.h"
#include "virtual_reader.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const auto pid = argc >= 3 ? kardiv::ParseUsbId(argv[1]) : std::nullopt;
    if (!pid || argc > 4) {
        std::cerr << "usage: kardiv-test-announce PID SERIAL [TTY]\n";
        return 2;
    }
    std::string tty = argc == 4 ? argv[3] : "";
    if (tty.empty()) {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
            std::perror("pseudo-terminal");
            return 1;
        }
        tty = ptsname(master);
    }
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    kardiv::TVirtualReaderAnnouncement reader(
        {kardiv::DefaultReaderVid(), *pid, 0x0140, argv[2], tty, 0});
    std::cout << tty << std::endl;
    int signal = 0;
    sigwait(&stop, &signal);
    return 0;
}
