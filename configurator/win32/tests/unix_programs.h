// What the window tests under Wine need of the Linux side: starting a stand-in reader, and
// knowing when the COM port it links has come to open.
#pragma once

#include "wide_text.h"

#include <string>
#include <windows.h>

namespace kardiv {

// Starts a Unix program through bash (Wine starts Unix programs too), none of it holding the
// test's output open. Wine gives no process handle to wait on for it: the test waits for what it
// does.
inline bool StartUnix(const std::string& command) {
    std::wstring line = Wide("bash -c \"exec </dev/null >/dev/null 2>&1; " + command + "\"");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(L"Z:\\bin\\bash", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

// Whether the port opens as the window opens it. Wine opens a COM port only a moment after its
// dosdevices link is made (half a second on a loaded machine), and the window, finding no port,
// refuses the reader for good.
inline bool PortOpens(const wchar_t* name) {
    HANDLE port =
        CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(port);
    return true;
}

} // namespace kardiv
