/*
 * Shows the installer's main window, runs the whole installation from its timer, and shows the
 * uninstall report as a modal window. CreateInstallWindow stores the callback; creating the window
 * starts the timer, and the first tick runs the callback and destroys the window, which posts the
 * exit code to the caller's message loop. The main window's state lives in file-level variables,
 * so it serves one install window per process. The report keeps its state on the stack and runs
 * its own message loop.
 */
#include "install_window.h"

#include "install_session.h"
#include "win32_text.h"

#include <commctrl.h>

namespace kardiv {

namespace {
constexpr UINT_PTR kTimer1 = 1;
constexpr int kMemoId = 201;

// Must be set before the timer fires, as Timer1Timer calls it without a check.
std::function<int()> g_onTick;
// True only while g_onTick runs; it turns a close into a request instead of the end of the window.
bool g_running = false;
bool g_closing = false;
// Closed before the run started, nothing was done: the same as declining the install.
int g_exitCode = static_cast<int>(ExitCode::Declined);

// Uses the work area, which leaves out the taskbar, and adds its origin because a taskbar at the
// left or top moves it. With an area from 0 to 1920, a window 296 wide starts at 812.
void CenterOnDesktop(HWND window) {
    RECT area;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT rect;
    GetWindowRect(window, &rect);
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    SetWindowPos(window, nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

HWND Child(HWND parent, const wchar_t* windowClass, const wchar_t* text, DWORD style, int x, int y,
           int width, int height, int id) {
    // For a child window the menu parameter carries the control id, which comes back in
    // WM_COMMAND.
    HWND child = CreateWindowExW(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, x, y, width,
                                 height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(InstallerFont()), TRUE);
    return child;
}

// FormCreate of TF_Install.
void FormCreate(HWND window) {
    SetWindowTextW(window, ToWide("Instalação TAVO V2.4").c_str());
    HWND label = Child(window, L"STATIC", L".", SS_LEFT, 24, 64, 250, 24, kLabelId);
    // A control uses its font without owning it, so the font is static and lives as long as the
    // process.
    static HFONT bold = CreateFontW(-16, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0,
                                    0, 0, 0, L"MS Sans Serif");
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(bold), TRUE);
    HWND bar = Child(window, PROGRESS_CLASSW, L"", 0, 8, 160, 265, 17, kProgressBarId);
    SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    // The tick is delivered only once the message loop runs, so the window is already on screen
    // when the long run begins.
    SetTimer(window, kTimer1, 100, nullptr);
}

void Timer1Timer(HWND window) {
    // Stopped first: the callback may pump messages, and another tick would start a second run
    // inside the first.
    KillTimer(window, kTimer1);
    g_running = true;
    int code = g_onTick();
    g_running = false;
    // Must be set before DestroyWindow, which sends WM_DESTROY at once, and that handler reads it.
    g_exitCode = code;
    DestroyWindow(window);
}

LRESULT CALLBACK InstallProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        FormCreate(window);
        return 0;
    case WM_TIMER:
        if (wParam == kTimer1) {
            Timer1Timer(window);
        }
        return 0;
    case WM_CLOSE:
        if (g_running) {
            // Returning 0 keeps the window open, since the callback is still on the stack; the run
            // learns of the request through InstallWindowClosing.
            g_closing = true;
            return 0;
        }
        break;
    case WM_DESTROY:
        // Every way the window goes ends the message loop, also a close before the first
        // tick: otherwise an invisible install.exe stays and blocks a later uninstall.
        PostQuitMessage(g_exitCode);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

struct ReportState {
    bool done = false;
};

LRESULT CALLBACK ReportProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for messages sent during CreateWindowExW, before CreateReportWindow stores the pointer;
    // it is used only for OK and close.
    auto* state = reinterpret_cast<ReportState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if ((message == WM_COMMAND && LOWORD(wParam) == IDOK) || message == WM_CLOSE) {
        // Only ends the loop in ShowUninstallReport, which then enables the owner and destroys the
        // window in that order.
        state->done = true;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateReportWindow(HWND owner, ReportState& state) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ReportProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"TF_Uninstall";
    // On a second report the class already exists; the failed registration is ignored and the
    // existing class is used.
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(WS_EX_DLGMODALFRAME, L"TF_Uninstall",
                                  ToWide("***Relatório de desinstalação***").c_str(),
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 392, 256, owner,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    return window;
}
} // namespace

// One shared font for all callers, who must not delete it. A negative height means character
// height in pixels: 8 points at 96 dpi are 8 * 96 / 72, about 11.
HFONT InstallerFont() {
    static HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                    0, 0, 0, 0, L"MS Sans Serif");
    return font;
}

HWND CreateInstallWindow(HINSTANCE instance, std::function<int()> onTick) {
    // Stored before the window exists, because WM_CREATE already starts the timer that leads to
    // the call.
    g_onTick = std::move(onTick);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = InstallProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"TF_Install";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"TF_Install", L" ",
                                  WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0,
                                  296, 224, nullptr, nullptr, instance, nullptr);
    CenterOnDesktop(window);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    return window;
}

// Can turn true during the run only if the callback lets messages be dispatched, since WM_CLOSE
// has to reach InstallProc.
bool InstallWindowClosing() {
    return g_closing;
}

void ShowUninstallReport(HWND owner, const std::vector<std::string>& lines) {
    ReportState state;
    HWND window = CreateReportWindow(owner, state);
    std::string text;
    for (const auto& line : lines) {
        text += line + "\r\n";
    }
    Child(window, L"EDIT", ToWide(text).c_str(),
          WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 8, 8, 353, 161,
          kMemoId);
    HWND ok =
        Child(window, L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 152, 184, 75, 25, IDOK);
    CenterOnDesktop(window);
    EnableWindow(owner, FALSE);
    ShowWindow(window, SW_SHOWNORMAL);
    SetFocus(ok);
    MSG message;
    // Also ends on WM_QUIT, for which GetMessageW returns 0, and on its error value -1.
    while (!state.done && GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Handles keys such as Tab and Enter for the controls; a message it has processed must not
        // be dispatched again.
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // Enabled before the report goes: Windows cannot activate a disabled owner and would bring
    // another program's window to the front.
    EnableWindow(owner, TRUE);
    DestroyWindow(window);
}

} // namespace kardiv
