#include "info_windows.h"

#include "wide_text.h"

#include <string>
#include <vector>

namespace kardiv {
namespace {

constexpr wchar_t InfoClass[] = L"TF_Info";
constexpr wchar_t AboutClass[] = L"TF_Sobre";
constexpr int LineHeight = 20;
constexpr int Margin = 12;

struct ModalWindow {
    const wchar_t* className;
    std::string caption;
    DWORD extendedStyle;
    std::vector<std::string> lines;
    bool okButton;
    int width;
};

// The owner is enabled while the modal window still exists: destroyed first, Windows would find
// nothing to activate in the program and bring another one to the front.
void CloseModal(HWND window) {
    EnableWindow(GetWindow(window, GW_OWNER), TRUE);
    DestroyWindow(window);
}

LRESULT CALLBACK ModalProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            CloseModal(window);
        }
        return 0;
    case WM_CLOSE:
        CloseModal(window);
        return 0;
    case WM_CTLCOLORSTATIC:
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

HFONT MessageFont() {
    static HFONT font = [] {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        return CreateFontIndirectW(&metrics.lfMessageFont);
    }();
    return font;
}

void RunModal(HWND owner, const ModalWindow& modal) {
    const int buttonHeight = modal.okButton ? 25 + Margin : 0;
    RECT frame{0, 0, modal.width,
               Margin * 2 + LineHeight * static_cast<int>(modal.lines.size()) + buttonHeight};
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    AdjustWindowRectEx(&frame, style, FALSE, modal.extendedStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT ownerBox{};
    GetWindowRect(owner, &ownerBox);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    HWND window = CreateWindowExW(modal.extendedStyle, modal.className, Wide(modal.caption).c_str(),
                                  style, (ownerBox.left + ownerBox.right - width) / 2,
                                  (ownerBox.top + ownerBox.bottom - height) / 2, width, height,
                                  owner, nullptr, instance, nullptr);
    if (window == nullptr) {
        return;
    }
    int top = Margin;
    for (const std::string& line : modal.lines) {
        // SS_NOPREFIX: the texts are the reader's own, an ampersand in them is just that.
        HWND label = CreateWindowExW(
            0, L"STATIC", Wide(line).c_str(), WS_CHILD | WS_VISIBLE | SS_NOPREFIX, Margin, top,
            modal.width - 2 * Margin, LineHeight, window, nullptr, instance, nullptr);
        SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(MessageFont()), FALSE);
        top += LineHeight;
    }
    if (modal.okButton) {
        HWND ok = CreateWindowExW(
            0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
            (modal.width - 75) / 2, top + Margin, 75, 25, window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), instance, nullptr);
        SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(MessageFont()), FALSE);
    }
    // The control that had the focus gets it back once the window is closed.
    HWND focused = GetFocus();
    EnableWindow(owner, FALSE);
    ShowWindow(window, SW_SHOW);
    MSG message;
    while (IsWindow(window)) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            PostQuitMessage(got == 0 ? static_cast<int>(message.wParam) : 1);
            CloseModal(window);
            break;
        }
        if (message.message == WM_KEYDOWN &&
            (message.wParam == VK_ESCAPE || message.wParam == VK_RETURN) &&
            (message.hwnd == window || IsChild(window, message.hwnd))) {
            CloseModal(window);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    EnableWindow(owner, TRUE); // a no-op unless something else destroyed the window
    SetActiveWindow(owner);
    if (focused != nullptr && IsWindow(focused) && IsChild(owner, focused)) {
        SetFocus(focused);
    }
}

} // namespace

bool RegisterInfoWindowClasses(HINSTANCE instance) {
    for (const wchar_t* name : {InfoClass, AboutClass}) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = ModalProc;
        windowClass.hInstance = instance;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = name;
        windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
        if (RegisterClassExW(&windowClass) == 0) {
            return false;
        }
    }
    return true;
}

void ShowInfoWindowModal(HWND owner, const TF_Info& info) {
    RunModal(owner, {InfoClass,
                     info.Caption,
                     WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME,
                     {info.L_COM, info.L_Track, info.L_FW, info.L_SN},
                     false,
                     260});
}

void ShowAboutWindowModal(HWND owner, const TF_Sobre& about) {
    RunModal(
        owner,
        {AboutClass, about.Caption, WS_EX_DLGMODALFRAME, {about.Title, about.Text}, true, 300});
}

} // namespace kardiv
