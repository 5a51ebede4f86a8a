// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include "driver_result.h"

#include <cstdio>

namespace {

constexpr DWORD kStillActive = 259;

// The two builds differ only here: the record the shell expects and the system folder in
// which the installer's "[system32]" entries put the INF file for each of them.
constexpr bool kSixtyFourBit = sizeof(void*) == 8;
constexpr DWORD kExecuteRecordSize = kSixtyFourBit ? 112 : 60;
constexpr const char* kPnputilParameters = kSixtyFourBit ? "-a C:\\Windows\\SysWOW64\\tavovcp.inf"
                                                         : "-a C:\\Windows\\System32\\tavovcp.inf";
static_assert(sizeof(SHELLEXECUTEINFOA) == kExecuteRecordSize);

void WriteLines(const kardiv::DriverResult& result) {
    for (const auto& line : result.lines) {
        std::printf("%s\n", line.c_str());
    }
    std::fflush(stdout);
}

// Starts a program elevated; with wait, reports on it once it has ended.
bool EXEC(const char* file, const char* parameters, const char* directory, bool wait,
          int& exitCode) {
    SHELLEXECUTEINFOA info;
    ZeroMemory(&info, sizeof info);
    info.cbSize = kExecuteRecordSize;
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = "runas";
    info.lpFile = file;
    info.lpParameters = parameters;
    info.lpDirectory = directory;
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExA(&info)) {
        return false;
    }
    Sleep(100);
    DWORD code = 0;
    if (wait) {
        while (GetExitCodeProcess(info.hProcess, &code) && code == kStillActive) {
        }
    }
    CloseHandle(info.hProcess);
    auto result = kardiv::ResultOfPnputil(code);
    WriteLines(result);
    exitCode = result.exitCode;
    return true;
}

} // namespace

int main() {
    std::printf("***Processo pode demorar alguns minutos, favor aguardar***\n");
    std::fflush(stdout);
    int exitCode = 0;
    if (!EXEC("pnputil", kPnputilParameters, "", true, exitCode)) {
        auto result = kardiv::ResultWhenNotStarted();
        WriteLines(result);
        exitCode = result.exitCode;
    }
    Sleep(1000);
    return exitCode;
}
