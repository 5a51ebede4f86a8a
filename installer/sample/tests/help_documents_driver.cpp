// Works the installed configurator's help menu under Wine as a technician would, and stands in
// for the PDF viewer the shell starts:
//
//   help_documents_driver press LINK.lnk DEVICE_PATH
//       starts the program LINK points to in LINK's working folder, announces the reader
//       DEVICE_PATH as the system would, presses F1, then picks "Especificação", and waits
//       for a document to be opened after each; a message box of the program is a failure.
//   help_documents_driver open FILE
//       the viewer: appends FILE as a full path to opened.txt beside this program.
// clang-format off
#include <windows.h>
#include <dbt.h>
#include <objbase.h>
#include <shlobj.h>
// clang-format on
#include "control_ids.h"
#include "device_broadcast.h"
#include "main_window_layout.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::string Utf8(const std::wstring& text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                        length, nullptr, nullptr);
    return narrow;
}

std::wstring LogPath() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    return path.substr(0, path.find_last_of(L'\\') + 1) + L"opened.txt";
}

int Open(const wchar_t* file) {
    wchar_t full[MAX_PATH];
    if (GetFullPathNameW(file, MAX_PATH, full, nullptr) == 0) {
        return 1;
    }
    std::ofstream(LogPath().c_str(), std::ios::app) << Utf8(full) << '\n';
    return 0;
}

std::size_t OpenedCount() {
    std::ifstream log(LogPath().c_str());
    return static_cast<std::size_t>(
        std::count(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>(), '\n'));
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

struct Shortcut {
    std::wstring target;
    std::wstring folder;
};

bool ReadShortcut(const wchar_t* link, Shortcut& shortcut) {
    IShellLinkW* shell = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shell)))) {
        return false;
    }
    IPersistFile* file = nullptr;
    bool read = SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)));
    wchar_t target[MAX_PATH] = L"";
    wchar_t folder[MAX_PATH] = L"";
    read = read && SUCCEEDED(file->Load(link, STGM_READ)) &&
           SUCCEEDED(shell->GetPath(target, MAX_PATH, nullptr, 0)) &&
           SUCCEEDED(shell->GetWorkingDirectory(folder, MAX_PATH));
    if (file != nullptr) {
        file->Release();
    }
    shell->Release();
    shortcut = {target, folder};
    return read && target[0] != L'\0';
}

struct WindowSearch {
    DWORD process;
    const wchar_t* className; // "": any window with a menu
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<WindowSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t name[64] = L"";
    GetClassNameW(window, name, 64);
    const bool wanted = search.className[0] == L'\0' ? GetMenu(window) != nullptr
                                                     : std::wcscmp(name, search.className) == 0;
    if (owner == search.process && IsWindowVisible(window) && wanted) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

// The first visible top-level window of the process with the given class ("" any with a menu).
HWND WindowOf(DWORD process, const wchar_t* className) {
    WindowSearch search{process, className, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

BOOL CALLBACK AppendText(HWND child, LPARAM data) {
    wchar_t part[512] = L"";
    GetWindowTextW(child, part, 512);
    *reinterpret_cast<std::wstring*>(data) += std::wstring(part) + L" ";
    return TRUE;
}

// A message box of the program: its text, or empty.
std::string MessageBoxText(DWORD process) {
    const HWND box = WindowOf(process, L"#32770");
    if (box == nullptr) {
        return {};
    }
    std::wstring text;
    EnumChildWindows(box, AppendText, reinterpret_cast<LPARAM>(&text));
    return Utf8(text);
}

// What the window's reader button says, through the control's child window.
std::wstring ControlText(HWND window, int id) {
    wchar_t text[128] = L"";
    GetWindowTextW(GetDlgItem(window, id), text, 128);
    return text;
}

// Waits for the next document to be opened; a message box instead is the failure's reason.
bool OpenedNext(DWORD process, std::size_t count, const char* what) {
    std::string box;
    const bool opened = WaitFor(
        [&] {
            box = MessageBoxText(process);
            return OpenedCount() > count || !box.empty();
        },
        20s);
    if (opened && box.empty()) {
        std::printf("ok: %s opened a document\n", what);
        return true;
    }
    std::printf("FAIL: %s: %s\n", what, box.empty() ? "nothing opened" : box.c_str());
    return false;
}

int Press(const wchar_t* link, const std::wstring& device) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Shortcut shortcut;
    if (!ReadShortcut(link, shortcut)) {
        std::printf("FAIL: cannot read the shortcut\n");
        return 1;
    }
    std::printf("shortcut: %s in %s\n", Utf8(shortcut.target).c_str(),
                Utf8(shortcut.folder).c_str());
    std::wstring line = L"\"" + shortcut.target + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(shortcut.target.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        shortcut.folder.empty() ? nullptr : shortcut.folder.c_str(), &startup,
                        &started)) {
        std::printf("FAIL: the shortcut's program does not start (%lu)\n", GetLastError());
        return 1;
    }
    const DWORD process = started.dwProcessId;
    HWND window = nullptr;
    bool passed = WaitFor([&] { return (window = WindowOf(process, L"")) != nullptr; }, 30s);
    if (!passed) {
        std::printf("FAIL: no window\n");
    }
    // The window's control and command ids, which follow its layout.
    kardiv::ControlSet controls;
    kardiv::CreateMainWindowLayout(controls);
    const int programButton = kardiv::ControlId(controls, "SB_Prog");
    const int sheetEntry = kardiv::ControlId(controls, "MI_Espc");
    if (passed) {
        // Announced again each second: the window may still be setting up its device watch.
        passed = false;
        for (int second = 0; second < 15 && !passed; ++second) {
            kardiv::BroadcastDeviceInterface(device, DBT_DEVICEARRIVAL);
            passed = WaitFor(
                [&] { return ControlText(window, programButton) == L"Programa\r\n   VRN-418"; },
                1s);
        }
        if (!passed) {
            std::printf("FAIL: the reader was not taken\n");
        }
    }
    if (passed) {
        PostMessageW(window, WM_KEYDOWN, VK_F1, 0x003B0001);
        PostMessageW(window, WM_KEYUP, VK_F1, 0xC03B0001);
        passed = OpenedNext(process, 0, "F1");
    }
    if (passed) {
        // The menu entry "Especificação", as the menu sends it.
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(sheetEntry, 0), 0);
        passed = OpenedNext(process, 1, "Especificação");
    }
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(started.hProcess, 10000) != WAIT_OBJECT_0) {
        TerminateProcess(started.hProcess, 1);
    }
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return passed ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && std::wcscmp(argv[1], L"open") == 0) {
        return Open(argv[2]);
    }
    if (argc == 4 && std::wcscmp(argv[1], L"press") == 0) {
        return Press(argv[2], argv[3]);
    }
    std::fprintf(stderr, "usage: help_documents_driver press LINK.lnk DEVICE_PATH\n"
                         "       help_documents_driver open FILE\n");
    return 2;
}
