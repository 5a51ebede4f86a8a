// Not a test: prints the time from start to the window shown and the resident memory afterwards,
// for Kardiv.exe and for a bare Win32 window with 40 check boxes (this program with --bare), under
// the same Wine. Run: scripts/wine-run.sh kardiv_win32_window_bench.exe [other Kardiv.exe]
#include "single_instance_win32.h"
#include "wide_text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>
#include <windows.h>
// After windows.h, which it builds on.
#include <psapi.h>

namespace {

constexpr int Runs = 9;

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

struct Program {
    const char* name;
    std::wstring path;
    std::wstring arguments;
    std::vector<Sample> samples;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The programs take turns, so that a burst of load on the machine falls on both alike; the
// median leaves out the odd run that a burst slowed down all the same.
void Report(std::vector<Program>& programs) {
    for (int i = 0; i < Runs; ++i) {
        for (Program& program : programs) {
            Sample one;
            if (Measure(program.path, program.arguments, one)) {
                program.samples.push_back(one);
            }
        }
    }
    for (const Program& program : programs) {
        if (program.samples.empty()) {
            std::printf("%-28s no window\n", program.name);
            continue;
        }
        std::vector<double> shown;
        std::vector<double> resident;
        for (const Sample& sample : program.samples) {
            shown.push_back(sample.shownMs);
            resident.push_back(sample.residentKb);
        }
        std::printf("%-28s shown after %7.1f ms   resident %8.0f KiB   (median of %zu)\n",
                    program.name, Median(shown), Median(resident), program.samples.size());
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc > 1 && std::wstring(argv[1]) == L"--bare") {
        return RunBareWindow();
    }
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // Another build's Kardiv.exe may be named, to compare one build with another.
    std::wstring kardiv = argc > 1 ? argv[1] : L"Z:" + kardiv::Wide(KARDIV_EXE);
    for (wchar_t& c : kardiv) {
        c = c == L'/' ? L'\\' : c;
    }
    std::vector<Program> programs = {{"bare window, 40 check boxes", self, L"--bare", {}},
                                     {"Kardiv.exe", kardiv, L"", {}}};
    Report(programs);
    return 0;
}
