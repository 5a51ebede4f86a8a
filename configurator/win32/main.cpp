// Kardiv.exe: the configurator window on Windows. One copy per executable name: a second start
// brings the first copy's window to the front and ends, with a box and exit code 1 when the
// first copy could not be asked.
//
// Options (window_options.h): --vid HHHH  the readers' USB vendor id, when not the build's;
// --version shows the version in a box and ends, without looking for a running copy.
#include "console_end.h"
#include "device_watch.h"
#include "end_request.h"
#include "info_windows.h"
#include "lock_keys_adapter.h"
#include "main_form.h"
#include "message_filter_win32.h"
#include "single_instance.h"
#include "single_instance_win32.h"
#include "timers.h"
#include "wide_text.h"
#include "window_options.h"

#include <exception>
#include <stdlib.h>
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>
// After windows.h, which they build on.
#include <commctrl.h>

namespace {

constexpr char ExecutableName[] = "Kardiv.exe";
// A running copy that the second one could not bring forward: this one ends without a window
// either way, and says why.
constexpr char RefusedText[] =
    "O Kardiv já está aberto, mas o Windows recusou o pedido para trazê-lo para a frente (ele "
    "pode estar sendo executado como administrador). Use a janela que já está aberta.";
constexpr char NoAnswerText[] =
    "O Kardiv já está aberto, mas não respondeu ao pedido para voltar para a frente. Aguarde "
    "e tente de novo, ou feche a cópia que está aberta.";

// The arguments as the C runtime split them (the shell's splitter would load its library at start).
kardiv::WindowOptions ReadArguments() {
    std::vector<std::string> arguments;
    for (int i = 1; i < __argc; ++i) {
        arguments.push_back(kardiv::Utf8(__wargv[i]));
    }
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    return kardiv::ParseWindowOptions(views);
}

void Fail(const std::string& text) {
    MessageBoxW(nullptr, kardiv::Wide(text).c_str(), L"Kardiv", MB_OK | MB_ICONERROR);
}

} // namespace

int WINAPI wWinMain(HINSTANCE module, HINSTANCE, PWSTR, int show) {
    // A program without a console shows its version as it shows its usage: in a box.
    const kardiv::WindowOptions options = ReadArguments();
    if (options.version && options.error.empty()) {
        MessageBoxW(nullptr, kardiv::Wide(kardiv::WindowVersionText()).c_str(), L"Kardiv",
                    MB_OK | MB_ICONINFORMATION);
        return 0;
    }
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
    switch (kardiv::AskRunningCopyToRestore(ExecutableName)) {
    case kardiv::RestoreRequest::NoCopy:
        break;
    case kardiv::RestoreRequest::Delivered:
        return 0;
    case kardiv::RestoreRequest::Refused:
        Fail(RefusedText);
        return 1;
    case kardiv::RestoreRequest::NoAnswer:
        Fail(NoAnswerText);
        return 1;
    }
    if (!options.error.empty()) {
        Fail("Uso: Kardiv.exe " + kardiv::WindowOptionsSynopsis());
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
    if (!window.Start(kardiv::LockKeysOf(*lights), options.vid, show, [&instance](HWND handle) {
            instance.Serve(handle, {});
            // Run as administrator, the window would get no file dropped from
            // Explorer. Where the filter cannot be opened, drops fail as before.
            kardiv::AllowDropMessages(handle);
        })) {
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
