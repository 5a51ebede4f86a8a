// Windows: a running copy is a process with the same executable name that owns a visible, enabled
// top-level window. The second copy allows that process the foreground, posts SC_RESTORE to it and
// waits for the window to answer; the first copy's hooked window procedure then fights the
// foreground lock to come to the front.
#include "single_instance_win32.h"

#include "single_instance.h"
#include "wide_text.h"

#include <tlhelp32.h>

namespace kardiv {
namespace {

constexpr WPARAM RestoreCommand = 0xF120; // SC_RESTORE

struct WindowSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK CheckWindow(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window) && IsWindowEnabled(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND hookedWindow = nullptr;
WNDPROC previousProcedure = nullptr;

LRESULT CALLBACK RestoreHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSCOMMAND && wParam == RestoreCommand) {
        BringToForeground(hookedWindow);
    }
    return CallWindowProcW(previousProcedure, window, message, wParam, lParam);
}

bool LocksForeground() {
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExW(&version)) {
        return true;
    }
#pragma GCC diagnostic pop
    return SystemLocksForeground(version.dwPlatformId, version.dwMajorVersion,
                                 version.dwMinorVersion);
}

} // namespace

DWORD FindProcessByImageName(const std::string& executableName) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return 0;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && found == 0;
         more = Process32NextW(snapshot, &entry)) {
        if (SameImageName(Utf8(entry.szExeFile), executableName)) {
            found = entry.th32ProcessID;
        }
    }
    CloseHandle(snapshot);
    return found;
}

HWND FindVisibleWindowOfProcess(DWORD processId) {
    if (processId == 0) {
        return nullptr;
    }
    WindowSearch search{processId, nullptr};
    EnumWindows(CheckWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindRunningInstance(const std::string& executableName) {
    return FindVisibleWindowOfProcess(FindProcessByImageName(executableName));
}

RestoreRequest AskToRestore(HWND running, const RestoreCalls& calls, UINT answerMs) {
    // The foreground lock lets the copy the user just started hand the foreground on; the
    // running copy's own steps may not be enough once this copy has ended.
    DWORD processId = 0;
    GetWindowThreadProcessId(running, &processId);
    calls.allowForeground(processId);
    // Posted, not sent: a busy first copy must not hold this one up.
    if (!calls.post(running, WM_SYSCOMMAND, RestoreCommand, 0)) {
        return RestoreRequest::Refused;
    }
    DWORD_PTR ignored = 0;
    if (!calls.sendWithTimeout(running, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, answerMs, &ignored)) {
        return RestoreRequest::NoAnswer;
    }
    return RestoreRequest::Delivered;
}

RestoreRequest AskRunningCopyToRestore(const std::string& executableName) {
    HWND running = FindRunningInstance(executableName);
    return running == nullptr ? RestoreRequest::NoCopy : AskToRestore(running);
}

bool BringToForeground(HWND window) {
    if (IsIconic(window)) {
        ShowWindow(window, SW_RESTORE);
    }
    if (GetForegroundWindow() == window) {
        return true;
    }
    if (LocksForeground()) {
        const DWORD foregroundThread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
        const DWORD windowThread = GetWindowThreadProcessId(window, nullptr);
        if (AttachThreadInput(windowThread, foregroundThread, TRUE)) {
            BringWindowToTop(window);
            SetForegroundWindow(window);
            AttachThreadInput(windowThread, foregroundThread, FALSE);
        }
        if (GetForegroundWindow() != window) {
            DWORD timeout = 0;
            SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeout, 0);
            SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, SPIF_SENDCHANGE);
            BringWindowToTop(window);
            SetForegroundWindow(window);
            SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0,
                                  reinterpret_cast<void*>(static_cast<ULONG_PTR>(timeout)),
                                  SPIF_SENDCHANGE);
        }
    } else {
        BringWindowToTop(window);
        SetForegroundWindow(window);
    }
    return GetForegroundWindow() == window;
}

void HookRestoreRequests(HWND window) {
    hookedWindow = window;
    // The wide setter keeps the window a Unicode window; the narrow one would turn its text
    // messages into the system code page.
    previousProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RestoreHook)));
}

struct SingleInstance::State {
    std::string executableName;
};

SingleInstance::SingleInstance(std::string executableName)
    : state_(std::make_unique<State>(State{std::move(executableName)})) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::AskRunningCopyToRestore() {
    return kardiv::AskRunningCopyToRestore(state_->executableName) != RestoreRequest::NoCopy;
}

bool SingleInstance::Serve(void* window, std::function<void()> /*bringToFront*/) {
    if (window == nullptr) {
        return false;
    }
    HookRestoreRequests(static_cast<HWND>(window));
    return true;
}

} // namespace kardiv
