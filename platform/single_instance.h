// One running copy of the configurator per executable name. A second start finds the first copy,
// asks it to come to the front (restored when minimised) and ends with exit code 0 before it
// opens any window. Windows finds the copy by its process and top-level window and restores it
// through a hook on its window procedure; Linux holds a per-user lock and a local socket.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kardiv {

class SingleInstance {
public:
    // executableName: the program's file name ("Kardiv.exe" on Windows), compared without regard
    // to ASCII letter case.
    explicit SingleInstance(std::string executableName);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when a running copy was found and asked to restore and raise its window: this copy
    // then ends without a window.
    bool AskRunningCopyToRestore();

    // Makes this copy the one later copies find. window: the main window's native handle (the
    // HWND whose window procedure is hooked on Windows; not used on Linux). bringToFront: what
    // the window does on a later copy's request where no hook does it (Linux). False when the
    // guard cannot be set up; the program then runs without it.
    bool Serve(void* window, std::function<void()> bringToFront);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Executable names compared as the process search does: both sides in ASCII capitals.
bool SameImageName(std::string_view a, std::string_view b);

// Whether the system refuses foreground changes from a background program (and so needs the
// input-attach and lock time-out steps): NT above version 4, the consumer line from 4.10 on.
bool SystemLocksForeground(unsigned platformId, unsigned major, unsigned minor);
inline constexpr unsigned PlatformWindows = 1; // the consumer line (95, 98, Me)
inline constexpr unsigned PlatformNT = 2;

} // namespace kardiv
