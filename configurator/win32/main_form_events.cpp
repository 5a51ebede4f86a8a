// What reaches the main window from the system: commands of its controls and menus, the timers'
// ticks, dropped files, key presses and clicks previewed before the focused control sees them,
// the device watch and the window's own messages.
#include "control_ids.h"
#include "end_request.h"
#include "main_form.h"
#include "picture_button.h"
#include "system_library_win32.h"
#include "wide_text.h"

#include <algorithm>
#include <commctrl.h>
#include <csignal>
#include <numeric>
#include <tuple>
#include <utility>

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace kardiv {

// The setup library's first look for the readers already plugged in takes longer than drawing
// the whole window: the window is shown first, and a reader found then shows a moment later.
void MainForm::StartDeviceWatch(const T_Watch_Config& config) {
    pendingWatch_ = config;
    PostMessageW(window_, WatchStartMessage, 0, 0);
}

void MainForm::StartPendingWatch() {
    if (!pendingWatch_) {
        return;
    }
    const T_Watch_Config config = *std::exchange(pendingWatch_, std::nullopt);
    // The watch calls the model from the monitor's window messages; the window then shows what
    // the reader changed.
    T_Watch_Config watched = config;
    watched.On_Inserted = [this, inserted = config.On_Inserted](const T_Attributes& reader) {
        const bool taken = inserted(reader);
        Refresh();
        return taken;
    };
    watched.On_Removed = [this, removed = config.On_Removed](const T_Attributes& reader) {
        const bool result = removed(reader);
        Refresh();
        return result;
    };
    Start_Device_Watch(watched);
    if (!watchChecked_) {
        watchChecked_ = true;
        watchFaults_ = WatchFaultText(watchCheck_());
        if (!watchFaults_.empty()) {
            PostMessageW(window_, WatchFaultsMessage, 0, 0);
        }
    }
}

const MainForm::Item* MainForm::ItemOf(HWND handle) const {
    if (handle == nullptr) {
        return nullptr;
    }
    for (const Item& item : items_) {
        if (item.handle == handle) {
            return &item;
        }
    }
    return nullptr;
}

MainForm::Item* MainForm::ItemOfId(int id) {
    const int index = id - FirstControlId;
    return index >= 0 && index < static_cast<int>(items_.size()) ? &items_[index] : nullptr;
}

void MainForm::Command(int id, int code) {
    const Item* item = ItemOfId(id);
    if (item == nullptr) {
        return;
    }
    const Control& control = *item->control;
    switch (control.kind) {
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::SpeedButton:
        if (code == BN_CLICKED) {
            model_.Click(control.name);
        }
        break;
    case ControlKind::ComboBox:
        if (code == CBN_SELCHANGE) {
            model_.Pick(control.name,
                        static_cast<int>(SendMessageW(item->handle, CB_GETCURSEL, 0, 0)));
        }
        break;
    case ControlKind::MenuItem:
        model_.Click(control.name);
        break;
    case ControlKind::Edit:
        // Key capture goes to the delimiter field that has the focus.
        if (code == EN_SETFOCUS) {
            model_.SetFocus(&control);
        } else if (code == EN_KILLFOCUS && model_.FocusedControl() == &control) {
            model_.SetFocus(nullptr);
        }
        return;
    default:
        return;
    }
    Refresh();
}

void MainForm::Tick(int id) {
    const Item* item = ItemOfId(id);
    if (item == nullptr || item->control->kind != ControlKind::Timer) {
        return;
    }
    model_.Tick(item->control->name);
    Refresh();
}

void MainForm::DropFiles(HDROP drop) {
    // The shell's library loads with the first drop, not with the window.
    const auto query =
        SystemFunctionAs<decltype(&DragQueryFileW)>(L"shell32.dll", "DragQueryFileW");
    const auto finish = SystemFunctionAs<decltype(&DragFinish)>(L"shell32.dll", "DragFinish");
    if (query == nullptr || finish == nullptr) {
        return;
    }
    std::vector<std::string> files;
    const UINT count = query(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::wstring path(query(drop, i, nullptr, 0) + 1, L'\0');
        const UINT length = query(drop, i, path.data(), static_cast<UINT>(path.size()));
        path.resize(length);
        files.push_back(Utf8(path));
    }
    finish(drop);
    model_.FormDropFiles(files);
    Refresh();
}

std::vector<std::size_t> MainForm::CreationOrder() const {
    std::vector<std::size_t> order(items_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The model lists the delimiter fields in the order the capture looks through them; the
    // keyboard goes through them as the eye does, row by row. They keep their places among the
    // other controls.
    std::vector<std::size_t> fields;
    for (std::size_t i : order) {
        if (items_[i].control->kind == ControlKind::Edit) {
            fields.push_back(i);
        }
    }
    std::vector<std::size_t> byRows = fields;
    std::stable_sort(byRows.begin(), byRows.end(), [this](std::size_t a, std::size_t b) {
        const Control& x = *items_[a].control;
        const Control& y = *items_[b].control;
        return std::tuple(x.parent, x.top, x.left) < std::tuple(y.parent, y.top, y.left);
    });
    for (std::size_t k = 0; k < fields.size(); ++k) {
        order[fields[k]] = byRows[k];
    }
    return order;
}

// A field that captures keys takes Tab and Enter as its key; Esc, which capture ignores, is the
// keyboard's way out of it (Shift+Esc back), so that the field is no trap.
LRESULT CALLBACK MainForm::DelimiterFieldProc(HWND field, UINT message, WPARAM wParam,
                                              LPARAM lParam, UINT_PTR /*id*/, DWORD_PTR form) {
    const bool captures = reinterpret_cast<MainForm*>(form)->model_.Config().CapturesKeys();
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE && captures) {
        const bool back = GetKeyState(VK_SHIFT) < 0;
        SetFocus(GetNextDlgTabItem(GetParent(field), field, back ? TRUE : FALSE));
        return 0;
    }
    const LRESULT result = DefSubclassProc(field, message, wParam, lParam);
    if (message == WM_GETDLGCODE && captures) {
        return result | DLGC_WANTALLKEYS;
    }
    return result;
}

bool MainForm::MoveInRadioGroup(const MSG& message) {
    const WPARAM key = message.wParam;
    if (message.message != WM_KEYDOWN ||
        (key != VK_LEFT && key != VK_RIGHT && key != VK_UP && key != VK_DOWN)) {
        return false;
    }
    HWND focus = GetFocus();
    const Item* item = ItemOf(focus);
    if (item == nullptr || item->control->kind != ControlKind::RadioButton) {
        return false;
    }
    HWND next = GetNextDlgGroupItem(window_, focus, key == VK_LEFT || key == VK_UP);
    const Item* target = ItemOf(next);
    if (target == nullptr || target->control->kind != ControlKind::RadioButton || next == focus) {
        return true;
    }
    SetFocus(next);
    // The button may have checked itself on taking the focus from the keyboard.
    if (!target->control->checked) {
        Command(GetDlgCtrlID(next), BN_CLICKED);
    }
    return true;
}

void MainForm::PressFocusedButton() {
    HWND focus = GetFocus();
    const Item* item = ItemOf(focus);
    if (item != nullptr && item->control->kind == ControlKind::SpeedButton &&
        IsWindowEnabled(focus)) {
        Command(GetDlgCtrlID(focus), BN_CLICKED);
    }
}

bool MainForm::PreTranslate(MSG& message) {
    if (window_ == nullptr || (message.hwnd != window_ && !IsChild(window_, message.hwnd))) {
        return false;
    }
    if (accelerators_ != nullptr && TranslateAcceleratorW(window_, accelerators_, &message)) {
        return true;
    }
    if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
        ShiftState shift = 0;
        shift |= GetKeyState(VK_SHIFT) < 0 ? ShiftBit : 0;
        shift |= GetKeyState(VK_MENU) < 0 ? AltBit : 0;
        shift |= GetKeyState(VK_CONTROL) < 0 ? CtrlBit : 0;
        model_.FormKeyDown(static_cast<std::uint16_t>(message.wParam), shift);
        Refresh();
    } else if (message.message == WM_LBUTTONDOWN) {
        const Item* item = ItemOf(message.hwnd);
        if (item != nullptr && item->control->kind == ControlKind::Edit) {
            model_.Click(item->control->name);
            Refresh();
        }
    }
    if (window_ == nullptr) {
        return false; // the key closed the window
    }
    if (MoveInRadioGroup(message)) {
        return true;
    }
    // Arrow keys move only within radio groups: on any other control that does not take them
    // itself they would stray onto the labels.
    if (message.message == WM_KEYDOWN && message.wParam >= VK_LEFT && message.wParam <= VK_DOWN &&
        (SendMessageW(message.hwnd, WM_GETDLGCODE, message.wParam,
                      reinterpret_cast<LPARAM>(&message)) &
         (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) == 0) {
        return false;
    }
    return IsDialogMessageW(window_, &message) != FALSE;
}

LRESULT CALLBACK MainForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* form = reinterpret_cast<MainForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form == nullptr || form->window_ != window) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return form->Handle(message, wParam, lParam);
}

LRESULT MainForm::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // The keyboard's Enter, for a window with no default button.
        if (LOWORD(wParam) == IDOK && lParam == 0) {
            PressFocusedButton();
            return 0;
        }
        Command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == EndWatchTimer) {
            // An exchange that was running has stopped by now, keys put back; the window goes
            // and closes the reader.
            if (EndRequested()) {
                DestroyWindow(window_);
            }
            return 0;
        }
        Tick(static_cast<int>(wParam));
        return 0;
    case HintsMessage:
        AddHints();
        return 0;
    case WatchStartMessage:
        StartPendingWatch();
        return 0;
    case WatchFaultsMessage:
        if (!watchFaults_.empty()) {
            services_.ShowMessage(std::exchange(watchFaults_, std::string()));
        }
        return 0;
    case WM_QUERYENDSESSION:
        // Nothing to save: the session may end.
        return TRUE;
    case WM_ENDSESSION:
        // Between the window's messages no exchange runs: closing the window closes the reader.
        if (wParam != FALSE) {
            RequestEnd(SIGTERM);
            DestroyWindow(window_);
        }
        return 0;
    case WM_ACTIVATE:
        // Windows gives the focus to the window itself on its return (after a message box, after
        // Alt+Tab): the control that had it, or lost it to being disabled, gets it back.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            focused_ = IsChild(window_, focus) ? focus : lostFocus_.Waiting();
        } else if (HIWORD(wParam) == 0 && focused_ != nullptr && IsWindow(focused_) &&
                   IsChild(window_, focused_) && IsWindowEnabled(focused_) &&
                   IsWindowVisible(focused_)) {
            SetFocus(focused_);
            return 0;
        }
        break;
    case WM_DROPFILES:
        DropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_ERASEBKGND:
    case WM_PRINTCLIENT: {
        // Themed group boxes ask their parent to draw what lies behind them.
        RECT area{};
        GetClientRect(window_, &area);
        FillRect(reinterpret_cast<HDC>(wParam), &area, background_);
        return 1;
    }
    case WM_DRAWITEM: {
        const auto* drawn = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        const Item* item = ItemOf(drawn->hwndItem);
        if (item == nullptr || item->control->kind != ControlKind::SpeedButton) {
            break;
        }
        DrawPictureButton(*drawn, PictureOf(*item->control), GreyedPictureOf(*item->control), dpi_);
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        const Item* item = ItemOf(reinterpret_cast<HWND>(lParam));
        if (item != nullptr && item->control->kind == ControlKind::Edit) {
            // Read-only fields keep an edit's look in the user's colour scheme: both colours come
            // from the system, or a dark or high-contrast scheme writes black on black.
            const bool enabled = IsWindowEnabled(item->handle) != FALSE;
            SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
            SetBkColor(dc, GetSysColor(COLOR_WINDOW));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        }
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, item != nullptr ? ToColorRef(item->control->font.color) : 0);
        return reinterpret_cast<LRESULT>(background_);
    }
    case WM_SETCURSOR:
        if (services_.Busy()) {
            SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            return TRUE;
        }
        if (const Item* item = ItemOf(reinterpret_cast<HWND>(wParam));
            item != nullptr && item->control->kind == ControlKind::Edit) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    case WM_DPICHANGED:
        ChangeDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_CLOSE:
        DestroyWindow(window_);
        return 0;
    case WM_DESTROY:
        model_.FormDestroy();
        KillTimer(window_, EndWatchTimer);
        for (Item& item : items_) {
            if (item.timerRunning) {
                KillTimer(window_, static_cast<UINT_PTR>(FirstControlId + (&item - items_.data())));
                item.timerRunning = false;
            }
        }
        window_ = nullptr;
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

} // namespace kardiv
