// The end-request handlers in a child process: the first Ctrl-C must get the program out of a
// call that would block for ever (here the open of a FIFO nobody writes to), the second must end
// it while it still winds down.
#include "end_request.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kardiv {
namespace {

// A byte from the child, or 0 when none came within the time.
char ReadWithin(int fd, int milliseconds) {
    pollfd p{fd, POLLIN, 0};
    char c = 0;
    return poll(&p, 1, milliseconds) > 0 && read(fd, &c, 1) == 1 ? c : 0;
}

// The child's end: status when it ended within the time, -1 otherwise (then it is killed).
int WaitWithin(pid_t child, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 10) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
}

TEST(EndSignals, FirstInterruptsABlockedCallAndSecondEndsAtOnce) {
    const std::string fifo =
        std::filesystem::temp_directory_path() / ("kardiv-end-signal-" + std::to_string(getpid()));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CatchEndSignals();
        (void)!write(report[1], "r", 1);
        const int fd = open(fifo.c_str(), O_RDONLY); // no writer: waits until interrupted
        const bool interrupted = fd < 0 && errno == EINTR && EndRequestSignal() == SIGINT;
        (void)!write(report[1], interrupted ? "i" : "o", 1);
        open(fifo.c_str(), O_RDONLY); // a wind-down that does not finish
        _exit(0);
    }
    close(report[1]);
    ASSERT_EQ(ReadWithin(report[0], 5000), 'r');
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(child, SIGINT);
    EXPECT_EQ(ReadWithin(report[0], 3000), 'i');
    kill(child, SIGINT);
    const int status = WaitWithin(child, 3000);
    EXPECT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    close(report[0]);
    std::filesystem::remove(fifo);
}

} // namespace
} // namespace kardiv
