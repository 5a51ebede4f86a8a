/*
 * A file lock settles which copy is first, and a one-line exchange over a local socket carries a
 * later copy's request to it. AskRunningCopyToRestore is meant to run before Serve: when it
 * returns false it may already have taken the lock, which Serve then keeps. Both rely on paths
 * under the folder PrivateRuntimeFolder has checked; without that folder there is no lock and both
 * return false.
 */
#include "single_instance.h"

#include <QLocalSocket>
#include <cerrno>
#include <chrono>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kardiv {
namespace {

const QByteArray RestoreRequest = "restore\n";
constexpr int AnswerWaitMs = 3000;

} // namespace

QString PrivateRuntimeFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // An unset or relative variable selects the fallback; user id 1000 gets /tmp/kardiv-1000.
    const QString folder = runtime.startsWith('/') ? QString::fromLocal8Bit(runtime) + "/kardiv"
                                                   : QString("/tmp/kardiv-%1").arg(getuid());
    const QByteArray path = folder.toLocal8Bit();
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        return {};
    }
    // Anyone who could write here could stand in for the running copy.
    struct stat st {};
    // lstat does not follow a symbolic link, so a link planted under this name fails the directory
    // test. Mode 0755 passes, while 0775 leaves 020 after the mask and is refused.
    if (lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & 022) != 0) {
        return {};
    }
    return folder;
}

SingleInstance::SingleInstance(const QString& name) : folder_(PrivateRuntimeFolder()) {
    if (!folder_.isEmpty()) {
        const QString base = folder_ + "/" + name.toLower();
        socketPath_ = base + ".instance";
        lock_ = std::make_unique<QLockFile>(base + ".lock");
        // Zero turns off the age limit; by default a lock older than 30 seconds counts as stale
        // even while its holder runs.
        lock_->setStaleLockTime(0);
    }
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::AskRunningCopyToRestore() {
    // Only LockFailedError means another holder; other errors, such as a missing permission, skip
    // the wait.
    if (!lock_ || lock_->tryLock(0) || lock_->error() != QLockFile::LockFailedError) {
        return false;
    }
    // The first copy may still be starting: it takes the lock before it listens.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(AnswerWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        QLocalSocket socket;
        socket.connectToServer(socketPath_);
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

bool SingleInstance::Serve(std::function<void()> onRestore) {
    if (!lock_ || !(lock_->isLocked() || lock_->tryLock(0))) {
        return false;
    }
    onRestore_ = std::move(onRestore);
    // A crashed copy leaves its socket file behind, and listen would then fail. Holding the lock
    // first keeps this from removing a running copy's socket.
    QLocalServer::removeServer(socketPath_);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath_)) {
        server_.reset();
        return false;
    }
    QObject::connect(server_.get(), &QLocalServer::newConnection, [this] { Answer(); });
    return true;
}

void SingleInstance::Answer() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            // A request may arrive in pieces; they stay buffered until the newline comes.
            if (!socket->canReadLine()) {
                return;
            }
            if (socket->readLine() == RestoreRequest && onRestore_) {
                onRestore_();
            }
            socket->write("ok\n");
            socket->flush();
            socket->disconnectFromServer();
        });
    }
}

} // namespace kardiv
