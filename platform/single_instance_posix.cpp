// Linux: the first copy holds a lock and listens on a local socket in the user's private runtime
// folder; a later copy finds the lock taken and asks the first copy over the socket. Plain flock
// and a Unix socket, watched by the event loop: the lock goes with the process however it ends,
// and the program does not load a network library at start for one local request.
#include "single_instance.h"

#include <QSocketNotifier>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace kardiv {
namespace {

constexpr std::string_view RestoreRequest = "restore\n";
constexpr std::string_view Acknowledgement = "ok\n";
constexpr int AnswerWaitMs = 3000;

// The user's private runtime folder for the configurator ($XDG_RUNTIME_DIR/kardiv, else
// /tmp/kardiv-<uid>), made when missing; empty when it exists but others could write into it.
std::string PrivateRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder = runtime != nullptr && runtime[0] == '/'
                                   ? std::string(runtime) + "/kardiv"
                                   : "/tmp/kardiv-" + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return {};
    }
    // Anyone who could write here could stand in for the running copy.
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & 022) != 0) {
        return {};
    }
    return folder;
}

std::string Lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

bool SocketAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// One request to the running copy: sent, and its acknowledgement awaited for a second.
bool SendRestoreRequest(const std::string& socketPath) {
    sockaddr_un address{};
    if (!SocketAddress(socketPath, address)) {
        return false;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    bool sent = false;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        sent = send(fd, RestoreRequest.data(), RestoreRequest.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(RestoreRequest.size());
        pollfd answer{fd, POLLIN, 0};
        char reply[8];
        if (sent && poll(&answer, 1, 1000) > 0) {
            [[maybe_unused]] const ssize_t n = recv(fd, reply, sizeof reply, 0);
        }
    }
    close(fd);
    return sent;
}

} // namespace

struct SingleInstance::State {
    std::string lockPath;
    std::string socketPath;
    int lockFd = -1;
    bool locked = false;
    int listenFd = -1;
    std::unique_ptr<QSocketNotifier> listening;
    std::function<void()> onRestore;

    bool TakeLock() {
        if (!locked && lockFd >= 0) {
            locked = flock(lockFd, LOCK_EX | LOCK_NB) == 0;
        }
        return locked;
    }

    void Accept() {
        for (;;) {
            const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) {
                return;
            }
            // Owned by the listening notifier, so none outlives the guard.
            auto* reading = new QSocketNotifier(fd, QSocketNotifier::Read, listening.get());
            auto* request = new std::string;
            QObject::connect(reading, &QSocketNotifier::activated, reading,
                             [this, fd, reading, request] { Read(fd, *reading, *request); });
            QObject::connect(reading, &QObject::destroyed, [fd, request] {
                close(fd);
                delete request;
            });
        }
    }

    // A request line is answered once it is whole; a caller that goes away is simply dropped.
    void Read(int fd, QSocketNotifier& reading, std::string& request) {
        char buffer[64];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            return;
        }
        if (n > 0) {
            request.append(buffer, static_cast<std::size_t>(n));
            if (request.find('\n') == std::string::npos && request.size() < 64) {
                return;
            }
            if (request == RestoreRequest && onRestore) {
                onRestore();
            }
            send(fd, Acknowledgement.data(), Acknowledgement.size(), MSG_NOSIGNAL);
        }
        reading.setEnabled(false);
        reading.deleteLater();
    }
};

SingleInstance::SingleInstance(std::string executableName) : state_(std::make_unique<State>()) {
    const std::string folder = PrivateRuntimeFolder();
    if (!folder.empty()) {
        // Lower-cased: names differing only in case are one program.
        const std::string base = folder + "/" + Lowered(std::move(executableName));
        state_->socketPath = base + ".instance";
        state_->lockPath = base + ".lock";
        state_->lockFd = open(state_->lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    }
}

SingleInstance::~SingleInstance() {
    if (state_->listenFd >= 0) {
        state_->listening.reset();
        close(state_->listenFd);
        unlink(state_->socketPath.c_str());
    }
    if (state_->lockFd >= 0) {
        close(state_->lockFd);
    }
}

bool SingleInstance::AskRunningCopyToRestore() {
    if (state_->lockFd < 0 || state_->TakeLock() || errno != EWOULDBLOCK) {
        return false;
    }
    // The first copy may still be starting: it takes the lock before it listens.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(AnswerWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (SendRestoreRequest(state_->socketPath)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

bool SingleInstance::Serve(void* /*window*/, std::function<void()> bringToFront) {
    State& state = *state_;
    sockaddr_un address{};
    if (!state.TakeLock() || !SocketAddress(state.socketPath, address)) {
        return false;
    }
    state.onRestore = std::move(bringToFront);
    // Held by this copy alone (the lock says so): a socket file left over from a copy that did
    // not end cleanly is removed.
    unlink(state.socketPath.c_str());
    state.listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (state.listenFd < 0 ||
        bind(state.listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        chmod(state.socketPath.c_str(), 0600) != 0 || listen(state.listenFd, 4) != 0) {
        if (state.listenFd >= 0) {
            close(state.listenFd);
            state.listenFd = -1;
        }
        return false;
    }
    state.listening = std::make_unique<QSocketNotifier>(state.listenFd, QSocketNotifier::Read);
    QObject::connect(state.listening.get(), &QSocketNotifier::activated,
                     [&state] { state.Accept(); });
    return true;
}

} // namespace kardiv
