// The in-use diagnosis against a pseudo-terminal held by a program that sets the exclusive flag
// without a lock (as terminal programs do), with what other users may leave in the lock folder.
#include "open_failure.h"
#include "port_table.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kardiv {
namespace {

constexpr int Port = 14;

// The reason, or nothing when the diagnosis did not answer within the time (it runs in a
// child, so that a diagnosis that waits for ever ends with the test).
std::optional<std::string> ReasonWithin(int milliseconds) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return std::nullopt;
    }
    const pid_t child = fork();
    if (child == 0) {
        const std::string reason = DiagnoseOpenFailure(Port).reason;
        (void)!write(pipeFds[1], reason.data(), reason.size());
        _exit(0);
    }
    close(pipeFds[1]);
    std::string reason;
    pollfd p{pipeFds[0], POLLIN, 0};
    char buffer[256];
    bool answered = false;
    while (!answered && poll(&p, 1, milliseconds) > 0) {
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        answered = n <= 0; // the end of the pipe: the child has written all and gone
        reason.append(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    close(pipeFds[0]);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return answered ? std::optional(reason) : std::nullopt;
}

class InUseDiagnosisAsUser : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() == 0) {
            GTEST_SKIP() << "root is exempt from the exclusive flag";
        }
        char name[256] = {};
        ASSERT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
        ASSERT_EQ(ioctl(slave_, TIOCEXCL), 0);
        path_ = name;
        SetPortPath(Port, path_);
        char folder[] = "/tmp/kardiv-lock-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        savedFolders_ = LockFolders();
        LockFolders() = {folder_};
        lockFile_ = folder_ + "/LCK.." + path_.substr(path_.find_last_of('/') + 1);
    }
    void TearDown() override {
        if (!folder_.empty()) {
            LockFolders() = savedFolders_;
            std::filesystem::remove_all(folder_);
        }
        ClearPortPath(Port);
        close(slave_);
        close(master_);
    }
    void WriteFile(const std::string& path, const std::string& content) {
        std::ofstream(path) << content;
    }

    int master_ = -1;
    int slave_ = -1;
    std::string path_;
    std::string folder_;
    std::string lockFile_;
    std::vector<std::string> savedFolders_;
};

TEST_F(InUseDiagnosisAsUser, TheLockFileNamesAPidOnlyWhenItIsARegularFile) {
    const std::string unnamed = "in use by another program: " + path_;
    const struct {
        std::string what;
        std::function<void()> plant;
        std::string reason;
    } cases[] = {
        {"no lock file", [] {}, unnamed},
        {"a UUCP lock file", [&] { WriteFile(lockFile_, "      4321\n"); },
         "in use by another program (its lock file names pid 4321): " + path_},
        // Nobody writes to it: an open that waits would wait for ever.
        {"a FIFO", [&] { mkfifo(lockFile_.c_str(), 0666); }, unnamed},
        {"a link to a file with a pid",
         [&] {
             WriteFile(folder_ + "/elsewhere", "4321\n");
             symlink((folder_ + "/elsewhere").c_str(), lockFile_.c_str());
         },
         unnamed},
        {"a folder", [&] { mkdir(lockFile_.c_str(), 0700); }, unnamed},
        {"no number", [&] { WriteFile(lockFile_, "pid 4321\n"); }, unnamed},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(lockFile_);
        c.plant();
        EXPECT_EQ(ReasonWithin(3000), std::optional(c.reason)) << c.what;
    }
}

} // namespace
} // namespace kardiv
