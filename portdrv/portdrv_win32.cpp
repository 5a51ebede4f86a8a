// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include "driver_result.h"

#include <string>

namespace {

constexpr DWORD kStillActive = 259;

// The two builds differ only here: the record the shell expects and the system folder in
// which the installer's "[system32]" entries put the INF file for each of them.
constexpr bool kSixtyFourBit = sizeof(void*) == 8;
constexpr DWORD kExecuteRecordSize = kSixtyFourBit ? 112 : 60;
constexpr const wchar_t* kPnputilParameters = kSixtyFourBit
                                                  ? L"-a C:\\Windows\\SysWOW64\\tavovcp.inf"
                                                  : L"-a C:\\Windows\\System32\\tavovcp.inf";
// The wide record has the same layout: only pointers differ from the ANSI one.
static_assert(sizeof(SHELLEXECUTEINFOW) == kExecuteRecordSize);

std::wstring Widen(UINT codePage, const std::string& text) {
    int size = static_cast<int>(text.size());
    int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string Narrow(UINT codePage, const std::wstring& wide) {
    int size = static_cast<int>(wide.size());
    int length = WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

// The texts are UTF-8 here. A console gets them wide, so they read right whatever its code
// page; redirected output is in the console's code page (the OEM one without a console),
// which is what a reader of the file expects from a console program.
void WriteLine(const std::string& line) {
    auto wide = Widen(CP_UTF8, line + "\r\n");
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(output, &mode)) {
        WriteConsoleW(output, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    UINT codePage = GetConsoleOutputCP();
    auto bytes = Narrow(codePage != 0 ? codePage : GetOEMCP(), wide);
    WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// An unattended install names its log here: the lines belong there, as the console of the run
// is read by nobody.
std::wstring UnattendedLog() {
    wchar_t path[MAX_PATH] = L"";
    DWORD length = GetEnvironmentVariableW(L"KARDIV_UNATTENDED_LOG", path, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(path, length) : std::wstring();
}

// The log is the installer's: ANSI text, appended to.
void AppendToLog(const std::wstring& log, const std::string& line) {
    HANDLE file = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    auto bytes = Narrow(CP_ACP, Widen(CP_UTF8, "portdrv: " + line + "\r\n"));
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

void WriteLines(const kardiv::DriverResult& result, const std::wstring& log) {
    for (const auto& line : result.lines) {
        WriteLine(line);
        if (!log.empty()) {
            AppendToLog(log, line);
        }
    }
}

// True once Enter was pressed in the console, false when seconds passed first.
bool WaitForEnter(HANDLE input, DWORD seconds) {
    DWORD start = GetTickCount();
    FlushConsoleInputBuffer(input);
    for (DWORD passed = 0; passed < seconds * 1000; passed = GetTickCount() - start) {
        if (WaitForSingleObject(input, seconds * 1000 - passed) != WAIT_OBJECT_0) {
            return false;
        }
        INPUT_RECORD record;
        DWORD read = 0;
        if (!ReadConsoleInputW(input, &record, 1, &read)) {
            return false;
        }
        if (read == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
            record.Event.KeyEvent.wVirtualKeyCode == VK_RETURN) {
            return true;
        }
    }
    return false;
}

// Started from the installer or from Explorer, the console is this program's own and closes
// with it: a failure stays on the screen until the technician has read it (for a while, so that
// a run nobody watches still ends).
void KeepFailureReadable() {
    DWORD processes[2];
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    HWND console = GetConsoleWindow();
    // Shared with a command prompt, the line stays anyway; hidden, nobody would read it.
    if (GetConsoleProcessList(processes, 2) != 1 || !GetConsoleMode(input, &mode) ||
        console == nullptr || !IsWindowVisible(console)) {
        return;
    }
    WriteLine("Pressione Enter para fechar");
    WaitForEnter(input, 120);
}

// Starts a program elevated; with wait, reports on it once it has ended.
bool EXEC(const wchar_t* file, const wchar_t* parameters, const wchar_t* directory, bool wait,
          kardiv::DriverResult& result) {
    SHELLEXECUTEINFOW info;
    ZeroMemory(&info, sizeof info);
    info.cbSize = kExecuteRecordSize;
    // The shell's own "not found" box would wait for someone to close it, and the line below
    // says the same.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"runas";
    info.lpFile = file;
    info.lpParameters = parameters;
    info.lpDirectory = directory;
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info)) {
        DWORD error = GetLastError();
        // The shell's own codes below 32 that name a missing file match the system's.
        if (error == 0) {
            error = static_cast<DWORD>(reinterpret_cast<INT_PTR>(info.hInstApp));
        }
        result = kardiv::ResultWhenNotStarted(error);
        return false;
    }
    Sleep(100);
    DWORD code = 0;
    if (wait) {
        while (GetExitCodeProcess(info.hProcess, &code) && code == kStillActive) {
        }
    }
    CloseHandle(info.hProcess);
    result = kardiv::ResultOfPnputil(code);
    return true;
}

} // namespace

int main() {
    WriteLine("***Processo pode demorar alguns minutos, favor aguardar***");
    kardiv::DriverResult result{};
    EXEC(L"pnputil", kPnputilParameters, L"", true, result);
    auto log = UnattendedLog();
    WriteLines(result, log);
    Sleep(1000);
    if (result.failed && log.empty()) {
        KeepFailureReadable();
    }
    return static_cast<int>(result.exitCode);
}
