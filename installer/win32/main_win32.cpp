// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>
// clang-format on

#include "install_window.h"
#include "start_sequence.h"
#include "unattended.h"
#include "win32_dialogs.h"
#include "win32_platform.h"
#include "win32_text.h"

#include <memory>

namespace {

// The copy in the temporary folder must not pick up DLLs that others dropped beside it.
void HardenDllLoading() {
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    // Declared here by value so the build does not depend on headers that already know this flag.
    constexpr DWORD kSearchSystem32 = 0x00000800;
    // Looked up at run time because older Windows lacks the function; a direct import would keep
    // the program from starting there at all.
    auto setDirectories = reinterpret_cast<SetDefaultDllDirectoriesFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
    if (setDirectories) {
        setDirectories(kSearchSystem32);
    }
    SetDllDirectoryW(L"");
}

// Entry 0 is the program itself and is skipped: `setup.exe /x "a b"` gives two entries, `/x` and
// `a b`. The array comes as one block, so a single LocalFree releases the strings too.
std::vector<std::string> CommandLineArguments() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> result;
    for (int i = 1; i < count; ++i) {
        result.push_back(kardiv::ToUtf8(arguments[i]));
    }
    LocalFree(arguments);
    return result;
}

// Builds the dialogs of this run; nullptr after reporting options it cannot use.
std::unique_ptr<kardiv::InstallerDialogs> MakeDialogs(const kardiv::InstallerOptions& options,
                                                      kardiv::InstallerPlatform& platform,
                                                      HWND window) {
    if (!options.unattended) {
        if (!options.error.empty()) {
            kardiv::Win32Dialogs(window).PlainMessage(options.error);
            return nullptr;
        }
        return std::make_unique<kardiv::Win32Dialogs>(window);
    }
    std::string error = options.error;
    kardiv::UnattendedAnswers answers;
    if (error.empty() && !options.answersFile.empty()) {
        auto text = platform.ReadWholeFile(options.answersFile);
        auto parsed = text ? kardiv::ParseAnswers(*text, error) : std::nullopt;
        if (!text) {
            error = "Arquivo " + options.answersFile + " não existe";
        }
        answers = parsed.value_or(answers);
    }
    auto log = platform.FullPath(options.logFile);
    auto dialogs = std::make_unique<kardiv::UnattendedDialogs>(platform, answers, log);
    if (!error.empty()) {
        dialogs->Log(error);
        return nullptr;
    }
    // The programs of the exec sections run unseen: portdrv writes its lines to the log and
    // waits for nobody to read them on its console.
    SetEnvironmentVariableW(L"KARDIV_UNATTENDED_LOG", kardiv::ToWide(log).c_str());
    return dialogs;
}

// The platform comes first because MakeDialogs reads the answers file through it. Both outlive the
// session, which refers to them.
int RunInstaller(HWND window) {
    auto options = kardiv::ParseInstallerOptions(CommandLineArguments());
    kardiv::Win32Platform platform(window, options.unattended);
    auto dialogs = MakeDialogs(options, platform, window);
    if (!dialogs) {
        return static_cast<int>(kardiv::ExitCode::Failed);
    }
    kardiv::InstallSession session(platform, *dialogs);
    session.unattended = options.unattended;
    return static_cast<int>(
        kardiv::Timer1Timer(session, options.arguments, kardiv::OptionsToPassOn(options)));
}

} // namespace

// DLL loading is restricted before anything else runs. COM stays initialized around the whole
// message loop, since the folder browser and the shortcuts need it.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    HardenDllLoading();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    HWND window = nullptr;
    // The callback captures `window` by reference: the handle is assigned only when
    // CreateInstallWindow returns, and a copy would stay nullptr.
    window = kardiv::CreateInstallWindow(instance, [&window] { return RunInstaller(window); });
    MSG message;
    int code = 0;
    // GetMessageW gives 0 for WM_QUIT and -1 for a failure; `> 0` leaves the loop on both.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    code = static_cast<int>(message.wParam);
    CoUninitialize();
    return code;
}
