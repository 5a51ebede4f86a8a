// Linux: the first copy holds a lock and listens on a local socket in the user's private runtime
// folder; a later copy finds the lock taken and asks the first copy over the socket.
#include "single_instance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QString>
#include <cerrno>
#include <chrono>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kardiv {
namespace {

const QByteArray RestoreRequest = "restore\n";
constexpr int AnswerWaitMs = 3000;

// The user's private runtime folder for the configurator ($XDG_RUNTIME_DIR/kardiv, else
// /tmp/kardiv-<uid>), made when missing; empty when it exists but others could write into it.
QString PrivateRuntimeFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString folder = runtime.startsWith('/') ? QString::fromLocal8Bit(runtime) + "/kardiv"
                                                   : QString("/tmp/kardiv-%1").arg(getuid());
    const QByteArray path = folder.toLocal8Bit();
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        return {};
    }
    // Anyone who could write here could stand in for the running copy.
    struct stat st {};
    if (lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & 022) != 0) {
        return {};
    }
    return folder;
}

} // namespace

struct SingleInstance::State {
    QString socketPath;
    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<QLocalServer> server;
    std::function<void()> onRestore;

    void Answer() {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (!socket->canReadLine()) {
                    return;
                }
                if (socket->readLine() == RestoreRequest && onRestore) {
                    onRestore();
                }
                socket->write("ok\n");
                socket->flush();
                socket->disconnectFromServer();
            });
        }
    }
};

SingleInstance::SingleInstance(std::string executableName) : state_(std::make_unique<State>()) {
    const QString folder = PrivateRuntimeFolder();
    if (!folder.isEmpty()) {
        // Lower-cased: names differing only in case are one program.
        const QString base = folder + "/" + QString::fromStdString(executableName).toLower();
        state_->socketPath = base + ".instance";
        state_->lock = std::make_unique<QLockFile>(base + ".lock");
        state_->lock->setStaleLockTime(0);
    }
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::AskRunningCopyToRestore() {
    QLockFile* lock = state_->lock.get();
    if (lock == nullptr || lock->tryLock(0) || lock->error() != QLockFile::LockFailedError) {
        return false;
    }
    // The first copy may still be starting: it takes the lock before it listens.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(AnswerWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        QLocalSocket socket;
        socket.connectToServer(state_->socketPath);
        if (socket.waitForConnected(500)) {
            socket.write(RestoreRequest);
            const bool sent = socket.waitForBytesWritten(1000);
            socket.waitForReadyRead(1000); // the first copy's acknowledgement
            return sent;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

bool SingleInstance::Serve(void* /*window*/, std::function<void()> bringToFront) {
    QLockFile* lock = state_->lock.get();
    if (lock == nullptr || !(lock->isLocked() || lock->tryLock(0))) {
        return false;
    }
    state_->onRestore = std::move(bringToFront);
    QLocalServer::removeServer(state_->socketPath);
    state_->server = std::make_unique<QLocalServer>();
    state_->server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!state_->server->listen(state_->socketPath)) {
        state_->server.reset();
        return false;
    }
    State* state = state_.get();
    QObject::connect(state->server.get(), &QLocalServer::newConnection,
                     [state] { state->Answer(); });
    return true;
}

} // namespace kardiv
