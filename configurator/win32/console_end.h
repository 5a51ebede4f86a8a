// The console's requests to end the program (Ctrl-C, Ctrl-Break, the console closed, the user
// logging off, the system shutting down) become the same end request a signal makes on Linux:
// an exchange in progress stops at its next step with the lock keys put back and the reader
// closed, and the window then ends. For the last three the system ends the process as soon as
// the handler returns, so the handler waits, for a bounded time, until the window says it is done.
#pragma once

#include <windows.h>

namespace kardiv {

// Installs the handler where the program has a console (started from one, or given one).
void CatchConsoleEnd();
// The handler itself: records the request; for the events that end the process on return, waits
// for ConfirmEnded.
BOOL WINAPI OnConsoleEnd(DWORD event);
// The window is gone and the reader closed: a waiting handler may let the system go on.
void ConfirmEnded();

} // namespace kardiv
