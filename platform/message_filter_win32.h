// An elevated program (run as administrator) gets no message from a program of lower rights, the
// shell included, unless it lets that message through its filter: a file dropped from Explorer
// then never arrives. Windows 7 filters per window; Vista only per process; older systems do not
// filter at all and have neither call, so both are bound at run time.
#pragma once

#include <array>
#include <windows.h>

namespace kardiv {

// The messages a drop from the shell is made of: the drop itself and the two the shell uses to
// hand the dropped data across (WM_COPYGLOBALDATA has no name in the headers).
inline constexpr std::array<UINT, 3> DropMessages = {WM_DROPFILES, WM_COPYDATA, 0x0049};

// The filter calls, as the system has them or as a test records them; nullptr where missing.
struct MessageFilterCalls {
    // ChangeWindowMessageFilterEx (window, message, action, extended status or nullptr).
    BOOL(WINAPI* perWindow)(HWND, UINT, DWORD, void*) = nullptr;
    // ChangeWindowMessageFilter (message, action).
    BOOL(WINAPI* perProcess)(UINT, DWORD) = nullptr;
};

// The calls of this system's user32, looked up once.
const MessageFilterCalls& SystemMessageFilterCalls();

// Lets the drop messages through to the window: through the window's filter where the system has
// one, else through the process's. True when every message was let through or the system has no
// filter; false when a call failed.
bool AllowDropMessages(HWND window, const MessageFilterCalls& calls = SystemMessageFilterCalls());

} // namespace kardiv
