// Not a test: prints the time from start to the window shown and the resident memory afterwards,
// for Kardiv.exe and for a bare Win32 window with 40 check boxes (this program with --bare), under
// the same Wine. Run: scripts/wine-run.sh kardiv_win32_window_bench.exe
#include "single_instance_win32.h"
#include "wide_text.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <windows.h>
// After windows.h, which it builds on.
#include <psapi.h>

namespace {

constexpr int Runs = 5;

LRESULT CALLBACK BareProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int RunBareWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = BareProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"BareWindow";
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(
        0, L"BareWindow", L"Bare", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
        CW_USEDEFAULT, CW_USEDEFAULT, 472, 363, nullptr, nullptr, windowClass.hInstance, nullptr);
    for (int i = 0; i < 40; ++i) {
        CreateWindowExW(0, L"BUTTON", (L"Caixa " + std::to_wstring(i + 1)).c_str(),
                        WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 8 + (i % 4) * 110,
                        8 + (i / 4) * 28, 100, 20, window, nullptr, windowClass.hInstance, nullptr);
    }
    ShowWindow(window, SW_SHOWNORMAL);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

struct Sample {
    double shownMs = 0;
    double residentKb = 0;
};

// Starts the program, waits for its visible window, lets it settle and reads its memory.
bool Measure(const std::wstring& program, const std::wstring& arguments, Sample& sample) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring line = L"\"" + program + L"\" " + arguments;
    const auto start = std::chrono::steady_clock::now();
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return false;
    }
    HWND window = nullptr;
    while (window == nullptr &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
        window = kardiv::FindVisibleWindowOfProcess(process.dwProcessId);
        if (window == nullptr) {
            Sleep(1);
        }
    }
    sample.shownMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    Sleep(1000);
    PROCESS_MEMORY_COUNTERS memory{};
    GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory);
    sample.residentKb = static_cast<double>(memory.WorkingSetSize) / 1024.0;
    if (window != nullptr) {
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(process.hProcess, 5000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return window != nullptr;
}

void Report(const char* name, const std::wstring& program, const std::wstring& arguments) {
    Sample total;
    for (int i = 0; i < Runs; ++i) {
        Sample one;
        if (!Measure(program, arguments, one)) {
            std::printf("%-28s no window\n", name);
            return;
        }
        total.shownMs += one.shownMs;
        total.residentKb += one.residentKb;
    }
    std::printf("%-28s shown after %7.1f ms   resident %8.0f KiB   (mean of %d)\n", name,
                total.shownMs / Runs, total.residentKb / Runs, Runs);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc > 1 && std::wstring(argv[1]) == L"--bare") {
        return RunBareWindow();
    }
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring kardiv = kardiv::Wide(KARDIV_EXE);
    for (wchar_t& c : kardiv) {
        c = c == L'/' ? L'\\' : c;
    }
    Report("bare window, 40 check boxes", self, L"--bare");
    Report("Kardiv.exe", L"Z:" + kardiv, L"");
    return 0;
}
