/*
 * Shows a modal message window with freely chosen buttons and returns the answer picked.
 * ShowQuestionDialog creates the window, adds the buttons, centers it, disables the owner and then
 * runs a message loop of its own. A QuestionState on its stack, reached through the window's user
 * data, links the two sides: the window procedure stores the answer and sets `done`, and the loop
 * stops when it sees that. The state must therefore outlive the window.
 */
#include "question_dialog.h"

#include "install_window.h"
#include "win32_text.h"

namespace kardiv {

namespace {
// A button's id is this base plus its Answer value, so a click is decoded by subtraction. The
// offset keeps the ids clear of IDCANCEL, which Escape sends.
constexpr int kButtonBase = 1000;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kGap = 8;
constexpr int kMargin = 12;

struct QuestionState {
    bool done = false;
    // Stays in force when the dialog ends without a button, by Escape, the close box or a quit
    // message.
    Answer answer = Answer::Cancel;
    int defaultId = 0;
};

// Used only for buttons whose spec has no caption.
const wchar_t* PlatformCaption(Answer answer) {
    switch (answer) {
    case Answer::Ok:
        return L"OK";
    case Answer::NoToAll:
        return L"No to All";
    default:
        return L"";
    }
}

// The narrow return type matches the IDI_ macros in a build without UNICODE, hence LoadIconA at
// the caller.
LPCSTR IconFor(DialogKind kind) {
    switch (kind) {
    case DialogKind::Warning:
        return IDI_WARNING;
    case DialogKind::Error:
        return IDI_ERROR;
    case DialogKind::Information:
        return IDI_INFORMATION;
    case DialogKind::Confirmation:
        break;
    }
    return IDI_QUESTION;
}

// The user data is still null while CreateWindowExW sends its creation messages. These go to
// DefWindowProcW without touching `state`, and new cases must keep to that.
LRESULT CALLBACK QuestionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<QuestionState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) >= kButtonBase) {
            state->answer = static_cast<Answer>(LOWORD(wParam) - kButtonBase);
            state->done = true;
        } else if (LOWORD(wParam) == IDCANCEL) {
            state->done = true;
        }
        return 0;
    // IsDialogMessageW asks this when Enter is pressed; a plain window class has no answer of its
    // own.
    case DM_GETDEFID:
        return MAKELONG(state->defaultId, DC_HASDEFID);
    // Only ends the loop; ShowQuestionDialog destroys the window after enabling the owner again.
    case WM_CLOSE:
        state->done = true;
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Measures without drawing, wrapping at 400 pixels. It must use the font that AddChild sets, or
// the text would not fit its control.
SIZE MeasureText(const std::wstring& text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, InstallerFont());
    RECT rect{0, 0, 400, 0};
    DrawTextW(dc, text.c_str(), -1, &rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {rect.right, rect.bottom};
}

// `box` holds x, y, width and height, not edges: {12, 12, 32, 32} is a 32-pixel square at (12,
// 12).
HWND AddChild(HWND parent, const wchar_t* windowClass, const std::wstring& text, DWORD style,
              RECT box, int id) {
    HWND child = CreateWindowExW(0, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | style,
                                 box.left, box.top, box.right, box.bottom, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(InstallerFont()), TRUE);
    return child;
}

HWND CreateQuestionWindow(HWND owner, const DialogSpec& dialog, QuestionState& state) {
    // The static initializer registers the class on the first call only.
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = QuestionProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = L"KardivQuestion";
        return RegisterClassW(&windowClass) != 0;
    }();
    (void)registered;
    auto text = ToWide(dialog.text);
    SIZE textSize = MeasureText(text);
    int buttons = static_cast<int>(dialog.buttons.size());
    int buttonsWidth = buttons * kButtonWidth + (buttons - 1) * kGap;
    // The 48 covers the 32-pixel icon and a gap of 16. Three buttons need 3 * 75 + 2 * 8 = 241, so
    // with text 100 wide the client width is max(148, 241) + 24 = 265.
    int width = std::max(48 + static_cast<int>(textSize.cx), buttonsWidth) + 2 * kMargin;
    int textHeight = std::max(32, static_cast<int>(textSize.cy));
    RECT client{0, 0, width, kMargin * 3 + textHeight + kButtonHeight};
    // Grows the client size by frame and caption, because CreateWindowExW takes the outer size.
    AdjustWindowRectEx(&client, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME);
    HWND window =
        CreateWindowExW(WS_EX_DLGMODALFRAME, L"KardivQuestion", ToWide(dialog.caption).c_str(),
                        WS_POPUP | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT,
                        client.right - client.left, client.bottom - client.top, owner, nullptr,
                        GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    HWND icon = AddChild(window, L"STATIC", L"", SS_ICON, {kMargin, kMargin, 32, 32}, -1);
    SendMessageW(icon, STM_SETICON,
                 reinterpret_cast<WPARAM>(LoadIconA(nullptr, IconFor(dialog.kind))), 0);
    AddChild(window, L"STATIC", text, SS_LEFT | SS_NOPREFIX,
             {kMargin + 48, kMargin, textSize.cx, textSize.cy}, -1);
    return window;
}

HWND AddButtons(HWND window, const DialogSpec& dialog, QuestionState& state, int width, int top) {
    int buttons = static_cast<int>(dialog.buttons.size());
    // Centers the row: 241 pixels of buttons in a width of 265 start at x = 12.
    int x = (width - (buttons * kButtonWidth + (buttons - 1) * kGap)) / 2;
    HWND focused = nullptr;
    for (const auto& button : dialog.buttons) {
        int id = kButtonBase + static_cast<int>(button.answer);
        bool isDefault = button.answer == dialog.focused;
        auto caption = button.caption.empty() ? std::wstring(PlatformCaption(button.answer))
                                              : ToWide(button.caption);
        HWND control = AddChild(window, L"BUTTON", caption,
                                WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                                {x, top, kButtonWidth, kButtonHeight}, id);
        if (isDefault) {
            focused = control;
            state.defaultId = id;
        }
        x += kButtonWidth + kGap;
    }
    return focused;
}

void CenterOver(HWND window, HWND owner) {
    RECT area;
    // Without a usable owner rectangle the dialog is centered on the desktop's work area.
    if (!owner || !GetWindowRect(owner, &area)) {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    }
    RECT rect;
    GetWindowRect(window, &rect);
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    SetWindowPos(window, HWND_TOP, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, 0, 0, SWP_NOSIZE);
}

void RunModal(HWND window, HWND focused, QuestionState& state) {
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    SetFocus(focused ? focused : window);
    MSG message;
    while (!state.done) {
        int got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            // This loop has swallowed the WM_QUIT meant for the outer loop, so it is posted again
            // with its exit code; a failed GetMessageW quits with 1.
            PostQuitMessage(got == 0 ? static_cast<int>(message.wParam) : 1);
            break;
        }
        // Gives the plain window a dialog's keyboard handling: Tab, Enter and Escape.
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}
} // namespace

Answer ShowQuestionDialog(HWND owner, const DialogSpec& dialog) {
    QuestionState state;
    HWND window = CreateQuestionWindow(owner, dialog, state);
    RECT client;
    GetClientRect(window, &client);
    HWND focused =
        AddButtons(window, dialog, state, client.right, client.bottom - kMargin - kButtonHeight);
    CenterOver(window, owner);
    if (owner) {
        EnableWindow(owner, FALSE);
    }
    RunModal(window, focused, state);
    // The owner is enabled before the dialog goes away; otherwise Windows would find it disabled
    // and activate some other window.
    if (owner) {
        EnableWindow(owner, TRUE);
    }
    DestroyWindow(window);
    return state.answer;
}

} // namespace kardiv
