// What a process that starts the window needs around it, shared by the window tests, the window
// benchmark and the manual's picture tool: a runtime folder of its own, so that its device watch
// sees only the stand-in readers announced there and no running copy of the user answers it; and
// a wait that keeps the window's events flowing.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace kardiv {

struct RuntimeFolder {
    RuntimeFolder() {
        char dir[] = "/tmp/kardiv-window.XXXXXX";
        if (mkdtemp(dir) == nullptr) {
            throw std::runtime_error("no temporary folder");
        }
        path = dir;
        setenv("XDG_RUNTIME_DIR", dir, 1);
    }
    ~RuntimeFolder() { std::filesystem::remove_all(path); }
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;
    std::string path;
};

// Processes events until done() holds; false after timeoutMs.
inline bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

} // namespace kardiv
