// One running copy per executable name and user: the first copy holds a lock and listens on a
// local socket in the user's private runtime folder; a later copy asks it to come to the front
// and ends.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>

namespace kardiv {

class SingleInstance {
public:
    // name: the executable's name, compared without regard to letter case.
    explicit SingleInstance(const QString& name);
    ~SingleInstance();

    // True when a running copy took the request to restore and raise its window: this copy then
    // ends without a window. A copy that holds the lock but does not answer in time counts as
    // none, and this copy runs beside it.
    bool AskRunningCopyToRestore();

    // Holds the lock and answers later copies by calling onRestore. False when the runtime
    // folder is not to be had; the program then runs without the guard.
    bool Serve(std::function<void()> onRestore);

    const QString& SocketPath() const { return socketPath_; }

private:
    void Answer();

    QString folder_;
    QString socketPath_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
    std::function<void()> onRestore_;
};

// The user's private runtime folder for the configurator ($XDG_RUNTIME_DIR/kardiv, else
// /tmp/kardiv-<uid>), made when missing; empty when it exists but others could write into it.
QString PrivateRuntimeFolder();

} // namespace kardiv
