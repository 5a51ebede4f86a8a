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
// Restores the window when minimised and makes it the foreground window, working around the
// foreground lock; true when it is the foreground window afterwards.
bool BringToForeground(HWND window);
// Hooks the window procedure: a posted SC_RESTORE system command brings the window forward before
// the window handles it as usual.
void HookRestoreRequests(HWND window);

} // namespace kardiv
