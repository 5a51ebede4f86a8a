// Plugs a virtual reader in for a test: announces it on a fresh pseudo-terminal and unplugs it
// again on SIGTERM or SIGINT. A SIGKILL leaves the descriptor behind, as a crashed stand-in would.
// "busy" keeps the port locked, as another program using it would, so that it does not open.
//   kardiv-test-announce PID SERIAL [busy]
#include "reader_ids.h"
#include "virtual_reader.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <sys/file.h>

int main(int argc, char** argv) {
    const auto pid = argc >= 3 ? kardiv::ParseUsbId(argv[1]) : std::nullopt;
    const bool busy = argc == 4 && std::string(argv[3]) == "busy";
    if (!pid || (argc == 4 && !busy) || argc > 4) {
        std::cerr << "usage: kardiv-test-announce PID SERIAL [busy]\n";
        return 2;
    }
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("pseudo-terminal");
        return 1;
    }
    const std::string tty = ptsname(master);
    const int slave = busy ? open(tty.c_str(), O_RDWR | O_NOCTTY) : -1;
    if (busy && (slave < 0 || flock(slave, LOCK_EX) != 0)) {
        std::perror(tty.c_str());
        return 1;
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
