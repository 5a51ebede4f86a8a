/*
 * Turns console events into end requests and makes the handler of a closing console wait for
 * ConfirmEnded. Windows runs the handler on a thread of its own, so both sides meet in one event
 * object.
 */
#include "console_end.h"

#include "end_request.h"

#include <csignal>

namespace kardiv {
namespace {

// Below the five seconds the system gives a closed console's handlers.
constexpr DWORD CleanEndWaitMs = 4000;

// Manual-reset: once set it stays set, so a handler that starts after ConfirmEnded does not wait.
HANDLE EndedEvent() {
    static const HANDLE ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return ended;
}

} // namespace

BOOL WINAPI OnConsoleEnd(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        RequestEnd(SIGINT);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        RequestEnd(SIGTERM);
        WaitForSingleObject(EndedEvent(), CleanEndWaitMs);
        return TRUE;
    default:
        return FALSE;
    }
}

void CatchConsoleEnd() {
    if (GetConsoleWindow() != nullptr) {
        // Makes the event before the handler can be called.
        EndedEvent();
        SetConsoleCtrlHandler(OnConsoleEnd, TRUE);
    }
}

void ConfirmEnded() {
    SetEvent(EndedEvent());
}

} // namespace kardiv
