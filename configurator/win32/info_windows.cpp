/*
 * Shows a small window modally over its owner: the caller gets control back once the window is
 * closed, or at once if it could not be made. The two Show functions describe their window in a
 * ModalWindow, and RunModal measures the texts, builds the controls, disables the owner and runs
 * its own message loop. ModalProc serves both window classes and keeps no state. The button, the
 * title bar, the keys and the end of the program all close through CloseModal.
 * RegisterInfoWindowClasses has to succeed first, since a window cannot be created from an
 * unregistered class.
 */
#include "info_windows.h"

#include "program_icon.h"
#include "wide_text.h"
#include "window_dpi.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kardiv {
namespace {

constexpr wchar_t InfoClass[] = L"TF_Info";
constexpr wchar_t AboutClass[] = L"TF_Sobre";
// In the design's pixels, made larger with the owner's scale.
constexpr int LineHeight = 20;
constexpr int Margin = 12;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;

struct ModalWindow {
    const wchar_t* className;
    std::string caption;
    DWORD extendedStyle;
    std::vector<std::string> lines;
    bool okButton;
    // The least client width in design pixels, both margins included: 260 leaves 260 - 2 * 12 =
    // 236 for the texts.
    int width;
};

// The owner is enabled while the modal window still exists: destroyed first, Windows would find
// nothing to activate in the program and bring another one to the front.
void CloseModal(HWND window) {
    // The owner is asked for here because the handle means nothing once DestroyWindow has run.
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
    // Handled here because DefWindowProcW would destroy the window with its owner still disabled.
    case WM_CLOSE:
        CloseModal(window);
        return 0;
    // The labels take the brush of the window's own background. It belongs to the system, so
    // nobody deletes it.
    case WM_CTLCOLORSTATIC:
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// The room the window's lines take in font: at least the design's, wider or higher where the
// texts need it (a long serial number, a large font).
SIZE LinesRoom(const ModalWindow& modal, HFONT font, int dpi) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE room{ScaleToDpi(modal.width - 2 * Margin, dpi), ScaleToDpi(LineHeight, dpi)};
    for (const std::string& line : modal.lines) {
        const std::wstring text = Wide(line);
        // DT_CALCRECT draws nothing and only grows the box. DT_NOPREFIX matches the labels'
        // SS_NOPREFIX, so an ampersand is measured as it will be drawn.
        RECT box{0, 0, 0, 0};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
                  DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        // One size serves all lines: the widest and the highest text set it, which keeps the rows
        // evenly spaced.
        room.cx = std::max(room.cx, box.right);
        room.cy = std::max(room.cy, box.bottom);
    }
    // The font goes on to the controls and still belongs to RunModal, so it is taken out of the
    // context before that is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    return room;
}

void RunModal(HWND owner, const ModalWindow& modal) {
    // Sized at the owner's scale, with the system's message font made for it.
    const int dpi = WindowDpi(owner);
    auto scaled = [dpi](int designPixels) { return ScaleToDpi(designPixels, dpi); };
    const LOGFONTW face = MessageFaceForDpi(dpi);
    HFONT font = CreateFontIndirectW(&face);
    const SIZE line = LinesRoom(modal, font, dpi);
    const int margin = scaled(Margin);
    const int clientWidth = line.cx + 2 * margin;
    const int buttonHeight = modal.okButton ? scaled(ButtonHeight) + margin : 0;
    // The client area first, then grown by the caption and borders. Two lines of 20 with a button
    // need 24 + 40 + 37 = 101 design pixels of height, the 37 being the button and the margin
    // above it.
    RECT frame{0, 0, clientWidth,
               margin * 2 + line.cy * static_cast<int>(modal.lines.size()) + buttonHeight};
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    AdjustFrameForDpi(frame, style, false, modal.extendedStyle, dpi);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT ownerBox{};
    GetWindowRect(owner, &ownerBox);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // Centred on the owner: for an owner from 100 to 900 and a width of 300, (100 + 900 - 300) / 2
    // = 350, which leaves 250 on either side. Without WS_VISIBLE it stays hidden until its
    // controls are in place.
    HWND window = CreateWindowExW(modal.extendedStyle, modal.className, Wide(modal.caption).c_str(),
                                  style, (ownerBox.left + ownerBox.right - width) / 2,
                                  (ownerBox.top + ownerBox.bottom - height) / 2, width, height,
                                  owner, nullptr, instance, nullptr);
    if (window == nullptr) {
        DeleteObject(font);
        return;
    }
    int top = margin;
    for (const std::string& text : modal.lines) {
        // SS_NOPREFIX: the texts are the reader's own, an ampersand in them is just that.
        HWND label =
            CreateWindowExW(0, L"STATIC", Wide(text).c_str(), WS_CHILD | WS_VISIBLE | SS_NOPREFIX,
                            margin, top, line.cx, line.cy, window, nullptr, instance, nullptr);
        SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        top += line.cy;
    }
    if (modal.okButton) {
        HWND ok = CreateWindowExW(
            0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
            (clientWidth - scaled(ButtonWidth)) / 2, top + margin, scaled(ButtonWidth),
            scaled(ButtonHeight), window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)),
            instance, nullptr);
        SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    // The control that had the focus gets it back once the window is closed.
    HWND focused = GetFocus();
    // Disabled only now that the window exists, so a failed creation cannot leave the owner deaf
    // to input.
    EnableWindow(owner, FALSE);
    ShowWindow(window, SW_SHOW);
    MSG message;
    while (IsWindow(window)) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        // 0 is WM_QUIT, taken here from the program's outer loop, so it is posted again with its
        // exit code. A failure (-1) ends the program with code 1.
        if (got <= 0) {
            PostQuitMessage(got == 0 ? static_cast<int>(message.wParam) : 1);
            CloseModal(window);
            break;
        }
        // Taken before dispatch, because the focus may be on the button and the key would then
        // never reach ModalProc. Keys meant for the program's other windows pass through.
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
    // The loop dispatches messages for the whole thread, so the control may have been destroyed
    // meanwhile.
    if (focused != nullptr && IsWindow(focused) && IsChild(owner, focused)) {
        SetFocus(focused);
    }
    DeleteObject(font);
}

} // namespace

// False at the first class that cannot be registered. A second call for the same instance also
// returns false, because the names are taken.
bool RegisterInfoWindowClasses(HINSTANCE instance) {
    for (const wchar_t* name : {InfoClass, AboutClass}) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = ModalProc;
        windowClass.hInstance = instance;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = name;
        SetProgramIcons(windowClass);
        if (RegisterClassExW(&windowClass) == 0) {
            return false;
        }
    }
    return true;
}

// There is no OK button here: the title bar, Escape or Enter closes it.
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
