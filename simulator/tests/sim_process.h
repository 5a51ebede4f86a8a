// kardiv-readersim run as a child process, its pty mapped to a port number.
#pragma once

#include "u_serialst.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kardiv::testing {

class SimProcess {
public:
    SimProcess(int port, std::vector<std::string> args) : port_(port) {
        int in[2];
        int out[2];
        if (pipe(in) != 0 || pipe(out) != 0) {
            return;
        }
        pid = fork();
        if (pid == 0) {
            // A test that dies takes its simulator with it.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            for (int fd : {in[0], in[1], out[0], out[1]}) {
                close(fd);
            }
            std::vector<char*> argv{const_cast<char*>(KARDIV_READERSIM)};
            for (auto& a : args) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            execv(KARDIV_READERSIM, argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        input = in[1];
        output = out[0];
        // Its first line, once it runs however long a loaded machine makes the start take.
        path = ReadLine(60000);
        SetPortPath(port_, path);
    }
    ~SimProcess() {
        Close_Comm(port_);
        ClearPortPath(port_);
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        close(input);
        close(output);
    }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    void WriteLine(const std::string& line) {
        const std::string text = line + "\n";
        [[maybe_unused]] const ssize_t n = write(input, text.data(), text.size());
    }
    void Signal(int number) { kill(pid, number); }
    // The next line the simulator logs; empty after the time-out.
    std::string ReadLine(int timeoutMs) {
        std::string line;
        for (;;) {
            pollfd p{output, POLLIN, 0};
            char c = 0;
            if (poll(&p, 1, timeoutMs) <= 0 || read(output, &c, 1) != 1 || c == '\n') {
                return line;
            }
            line += c;
        }
    }
    // Waits for a log line; false when the simulator ends or goes quiet first.
    bool WaitFor(const std::string& wanted) {
        for (std::string line = ReadLine(3000); !line.empty(); line = ReadLine(3000)) {
            if (line == wanted) {
                return true;
            }
        }
        return false;
    }

    std::string path;

private:
    int port_;
    pid_t pid = -1;
    int input = -1;
    int output = -1;
};

} // namespace kardiv::testing
