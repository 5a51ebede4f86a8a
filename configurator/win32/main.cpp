// Kardiv.exe: the configurator window on Windows. One copy per executable name: a second start
// brings the first copy's window to the front and ends.
//
// Options: --vid HHHH  the readers' USB vendor id, when not the build's.
#include "console_end.h"
#include "device_watch.h"
#include "end_request.h"
#include "info_windows.h"
#include "lock_keys_adapter.h"
#include "main_form.h"
#include "reader_ids.h"
#include "single_instance.h"
#include "timers.h"
#include "wide_text.h"

#include <exception>
#include <optional>
#include <stdlib.h>
#include <windows.h>
// After windows.h, which they build on.
#include <commctrl.h>

namespace {

constexpr char ExecutableName[] = "Kardiv.exe";

// The arguments as the C runtime split them (the shell's splitter would load its library at start).
std::optional<std::uint16_t> ReaderVid() {
    const int count = __argc;
    wchar_t** arguments = __wargv;
    std::optional<std::uint16_t> vid = kardiv::DefaultReaderVid();
    for (int i = 1; i < count && vid; ++i) {
        const std::string argument = kardiv::Utf8(arguments[i]);
        vid = argument == "--vid" && i + 1 < count
                  ? kardiv::ParseUsbId(kardiv::Utf8(arguments[++i]))
                  : std::nullopt;
    }
    return vid;
}

void Fail(const std::string& text) {
    MessageBoxW(nullptr, kardiv::Wide(text).c_str(), L"Kardiv", MB_OK | MB_ICONERROR);
}

} // namespace

int WINAPI wWinMain(HINSTANCE module, HINSTANCE, PWSTR, int show) {
    // The serial library's start-up: the clock of the millisecond timers is chosen first.
    kardiv::Test_HD_Timer();
    // Then the one device monitor with its hidden window: a monitor that cannot be made ends
    // the program before any window of its own.
    try {
        kardiv::DeviceWatch();
    } catch (const std::exception& error) {
        Fail(error.what());
        return 1;
    }

    kardiv::SingleInstance instance(ExecutableName);
    if (instance.AskRunningCopyToRestore()) {
        return 0;
    }
    const std::optional<std::uint16_t> vid = ReaderVid();
    if (!vid) {
        Fail("Uso: Kardiv.exe [--vid HHHH]");
        return 2;
    }

    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    if (!kardiv::MainForm::RegisterClasses(module) || !kardiv::RegisterInfoWindowClasses(module)) {
        Fail("RegisterClassExW " + std::to_string(GetLastError()));
        return 1;
    }
    std::unique_ptr<kardiv::LockLights> lights = kardiv::CreateLockLights();
    kardiv::MainForm window;
    if (!window.Start(kardiv::LockKeysOf(*lights), *vid, show,
                      [&instance](HWND handle) { instance.Serve(handle, {}); })) {
        Fail("CreateWindowExW " + std::to_string(GetLastError()));
        return 1;
    }
    kardiv::CatchConsoleEnd();
    MSG message;
    BOOL got;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
        if (!window.PreTranslate(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    kardiv::ConfirmEnded();
    if (kardiv::EndRequested()) {
        return kardiv::EndExitStatus(kardiv::EndRequestSignal());
    }
    return got == 0 ? static_cast<int>(message.wParam) : 1;
}
