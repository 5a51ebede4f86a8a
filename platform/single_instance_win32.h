// The Windows single-instance steps, one function each, for the backend and its tests.
#pragma once

#include <string>
#include <windows.h>

namespace kardiv {

// The first process in the snapshot whose executable file name matches (ASCII case ignored), or 0.
DWORD FindProcessByImageName(const std::string& executableName);
// The first top-level window, in the system's order, of the process that is visible and enabled.
HWND FindVisibleWindowOfProcess(DWORD processId);
HWND FindRunningInstance(const std::string& executableName);

// What a second copy's request to the running copy came to.
enum class RestoreRequest {
    NoCopy,    // no running copy: this one starts
    Delivered, // posted, and the copy's window answers
    Refused,   // the system would not post it (the copy runs with higher rights, or its window
               // went away)
    NoAnswer,  // posted, but the copy's window did not answer in time (it hangs or is busy)
};

// The calls a request makes, the system's own unless a test records them.
struct RestoreCalls {
    BOOL(WINAPI* allowForeground)(DWORD processId) = AllowSetForegroundWindow;
    BOOL(WINAPI* post)(HWND, UINT, WPARAM, LPARAM) = PostMessageW;
    LRESULT(WINAPI* sendWithTimeout)
    (HWND, UINT, WPARAM, LPARAM, UINT, UINT, PDWORD_PTR) = SendMessageTimeoutW;
};

// How long a second copy waits for the running copy's window to answer.
inline constexpr UINT RestoreAnswerMs = 5000;

// Asks the running copy's window to restore itself and come to the front: lets the copy's
// process take the foreground (this copy, just started by the user, may give it), posts
// SC_RESTORE, then checks that the window takes messages.
RestoreRequest AskToRestore(HWND running, const RestoreCalls& calls = {},
                            UINT answerMs = RestoreAnswerMs);
// FindRunningInstance, then AskToRestore when it found one.
RestoreRequest AskRunningCopyToRestore(const std::string& executableName);
// Restores the window when minimised and makes it the foreground window, working around the
// foreground lock; true when it is the foreground window afterwards.
bool BringToForeground(HWND window);
// Hooks the window procedure: a posted SC_RESTORE system command brings the window forward before
// the window handles it as usual.
void HookRestoreRequests(HWND window);

} // namespace kardiv
