#include "main_form.h"

#include "control_ids.h"
#include "end_request.h"
#include "main_window_layout.h"
#include "picture_button.h"
#include "system_library_win32.h"
#include "wide_text.h"
#include "window_fonts.h"

#include <algorithm>
#include <commctrl.h>
#include <csignal>
#include <cstdlib>

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace kardiv {
namespace {

constexpr wchar_t WindowClass[] = L"TF_VRN418";
// The timer that looks for a request to end the program (made from the console); the model's own
// timers have ids from FirstControlId on.
constexpr UINT_PTR EndWatchTimer = 1;
constexpr UINT EndWatchMs = 100;
constexpr UINT HintsMessage = WM_APP + 1;
// The menu bar's share of the window's outer height in the model's numbers.
constexpr int MenuBarShare = 20;
// Where a group box's children start: below its caption, inside its frame.
constexpr int GroupInsetLeft = 2;
constexpr int GroupInsetTop = 2;
// The list a drop-down list opens below itself.
constexpr int DropDownListHeight = 200;

COLORREF ToColorRef(std::uint32_t rgb) {
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

bool HasChildren(const ControlSet& controls, const Control& control) {
    for (const Control* c : controls.InOrder()) {
        if (c->parent == control.name) {
            return true;
        }
    }
    return false;
}

std::wstring MenuText(const Control& control) {
    std::wstring text = Wide(control.caption);
    if (!control.shortcut.empty()) {
        text += L"\t" + Wide(control.shortcut);
    }
    return text;
}

// "F1" to "F12" as virtual keys; 0 for anything else.
WORD FunctionKey(const std::string& shortcut) {
    if (shortcut.size() < 2 || shortcut[0] != 'F') {
        return 0;
    }
    const int n = std::atoi(shortcut.c_str() + 1);
    return n >= 1 && n <= 12 ? static_cast<WORD>(VK_F1 + n - 1) : 0;
}

// A group box leaves its inside unpainted, expecting its parent to show through; the window's
// children do not clip each other's painting, so the group fills it with the window's colour
// itself, from below its controls.
LRESULT CALLBACK GroupBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              UINT_PTR /*id*/, DWORD_PTR brush) {
    if (message == WM_ERASEBKGND) {
        RECT area{};
        GetClientRect(window, &area);
        FillRect(reinterpret_cast<HDC>(wParam), &area, reinterpret_cast<HBRUSH>(brush));
        return 1;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

} // namespace

MainForm::MainForm() : model_(services_) {}

MainForm::~MainForm() {
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
    if (accelerators_ != nullptr) {
        DestroyAcceleratorTable(accelerators_);
    }
    for (auto& [key, font] : fonts_) {
        DeleteObject(font);
    }
    for (auto& [name, picture] : pictures_) {
        DeleteObject(picture);
    }
    for (auto& [name, picture] : greyedPictures_) {
        DeleteObject(picture);
    }
    if (defaultFont_ != nullptr) {
        DeleteObject(defaultFont_);
    }
    if (background_ != nullptr) {
        DeleteObject(background_);
    }
    if (measure_ != nullptr) {
        DeleteDC(measure_);
    }
}

bool MainForm::RegisterClasses(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.lpszClassName = WindowClass;
    return RegisterClassExW(&windowClass) != 0;
}

bool MainForm::Start(LockKeys lockKeys, std::uint16_t readerVid, int show,
                     const std::function<void(HWND)>& beforeShow) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    const Control& design = model_.Controls()[MainWindowName];
    window_ =
        CreateWindowExW(WS_EX_ACCEPTFILES, WindowClass, Wide(design.caption).c_str(),
                        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN,
                        CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, nullptr, nullptr, instance, this);
    if (window_ == nullptr) {
        return false;
    }
    Build();
    services_.Attach(window_, &model_, FontOf(model_.Controls()["L_L1Read"]),
                     [this] { Refresh(); });
    model_.SetLockKeys(std::move(lockKeys));
    model_.SetDeviceWatch(readerVid,
                          [this](const T_Watch_Config& config) { StartDeviceWatch(config); });
    model_.FormCreate();
    Refresh();
    SetTimer(window_, EndWatchTimer, EndWatchMs, nullptr);

    RECT frame{};
    GetWindowRect(window_, &frame);
    RECT desktop{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &desktop, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(window_, nullptr, (desktop.left + desktop.right - width) / 2,
                 (desktop.top + desktop.bottom - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (beforeShow) {
        beforeShow(window_);
    }
    ShowWindow(window_, show);
    UpdateWindow(window_);
    // The hints wait until the window has been drawn: the first paint does not need them.
    PostMessageW(window_, HintsMessage, 0, 0);
    return true;
}

void MainForm::StartDeviceWatch(const T_Watch_Config& config) {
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
}

// ---- building

void MainForm::Build() {
    HDC screen = GetDC(nullptr);
    dpi_ = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    const LOGFONTW controlsFace = ControlsFace(metrics.lfMessageFont);
    defaultFont_ = CreateFontIndirectW(&controlsFace);
    background_ = CreateSolidBrush(ToColorRef(WindowColour));

    const std::vector<Control*>& order = model_.Controls().InOrder();
    items_.clear();
    for (const Control* control : order) {
        items_.emplace_back().control = control;
    }
    for (std::size_t i = 0; i < items_.size(); ++i) {
        switch (items_[i].control->kind) {
        case ControlKind::Window:
        case ControlKind::Menu:
        case ControlKind::MenuItem:
        case ControlKind::Timer:
        case ControlKind::FileDialog:
            break;
        default:
            BuildChild(items_[i], FirstControlId + static_cast<int>(i));
        }
    }
    for (Item& item : items_) {
        if (item.control->kind == ControlKind::GroupBox) {
            SetWindowSubclass(item.handle, GroupBoxProc, 1,
                              reinterpret_cast<DWORD_PTR>(background_));
            SetWindowPos(item.handle, HWND_BOTTOM, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    // The model's photo slides over the settings as the monitor widens the window.
    for (Item& item : items_) {
        if (item.control->kind == ControlKind::Picture &&
            model_.Controls().Find(item.control->parent)->kind == ControlKind::Window) {
            SetWindowPos(item.handle, HWND_TOP, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    BuildMenus();
}

void MainForm::BuildChild(Item& item, int id) {
    const Control& control = *item.control;
    const wchar_t* windowClass = L"BUTTON";
    // Overlapping siblings (a group and its controls, the sliding photo) paint in z-order.
    // Made visible, enabled and empty, as Shown starts: the first drawing then only changes what
    // differs, and the window is not on the screen yet.
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE;
    DWORD extended = 0;
    // Pictures are decoded when first in view (PictureOf); this only asks whether there is one.
    const bool picture =
        FindResourceW(GetModuleHandleW(nullptr), Wide(control.name).c_str(), RT_BITMAP) != nullptr;
    switch (control.kind) {
    case ControlKind::GroupBox:
        style |= BS_GROUPBOX;
        break;
    case ControlKind::Label:
        windowClass = L"STATIC";
        style |= SS_LEFT;
        break;
    case ControlKind::Picture:
        windowClass = L"STATIC";
        style |= SS_BITMAP | SS_REALSIZECONTROL;
        break;
    case ControlKind::CheckBox:
        style |= BS_CHECKBOX | WS_TABSTOP;
        break;
    case ControlKind::RadioButton:
        style |= BS_RADIOBUTTON | WS_TABSTOP;
        break;
    case ControlKind::SpeedButton:
        style |= picture ? BS_OWNERDRAW : BS_PUSHBUTTON | BS_MULTILINE;
        break;
    case ControlKind::Edit:
        windowClass = L"EDIT";
        style |= ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP;
        extended = WS_EX_CLIENTEDGE;
        break;
    case ControlKind::ComboBox:
        windowClass = L"COMBOBOX";
        style |= CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
        break;
    default:
        return;
    }
    item.handle = CreateWindowExW(extended, windowClass, L"", style, 0, 0, 0, 0, window_,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                  GetModuleHandleW(nullptr), nullptr);
    if (item.handle == nullptr) {
        return;
    }
}

void MainForm::AddHints() {
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    // Wide enough for the hints' own line breaks to be the only ones.
    SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, Scale(400));
    for (const Item& item : items_) {
        if (item.handle == nullptr || item.control->hint.empty()) {
            continue;
        }
        hints_.push_back(Wide(item.control->hint));
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = window_;
        tool.uId = reinterpret_cast<UINT_PTR>(item.handle);
        tool.lpszText = hints_.back().data();
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void MainForm::BuildMenus() {
    menuBar_ = CreateMenu();
    std::map<std::string, HMENU, std::less<>> menus;
    std::vector<ACCEL> keys;
    const ControlSet& controls = model_.Controls();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Item& item = items_[i];
        const Control& control = *item.control;
        if (control.kind == ControlKind::Menu) {
            menus.emplace(control.name, menuBar_);
        }
        if (control.kind != ControlKind::MenuItem) {
            continue;
        }
        const auto owner = menus.find(control.parent);
        if (owner == menus.end()) {
            continue;
        }
        item.menu = owner->second;
        item.position = static_cast<UINT>(GetMenuItemCount(item.menu));
        const int id = FirstControlId + static_cast<int>(i);
        const std::wstring text = MenuText(control);
        if (HasChildren(controls, control)) {
            HMENU popup = CreatePopupMenu();
            AppendMenuW(item.menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup),
                        text.c_str());
            menus.emplace(control.name, popup);
        } else {
            AppendMenuW(item.menu, MF_STRING, static_cast<UINT_PTR>(id), text.c_str());
        }
        if (const WORD key = FunctionKey(control.shortcut); key != 0) {
            keys.push_back(ACCEL{FVIRTKEY, key, static_cast<WORD>(id)});
        }
    }
    SetMenu(window_, menuBar_);
    if (!keys.empty()) {
        accelerators_ = CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
    }
}

// ---- drawing the model

void MainForm::Refresh() {
    bool menusChanged = false;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Item& item = items_[i];
        switch (item.control->kind) {
        case ControlKind::Window:
            RefreshWindow(*item.control);
            break;
        case ControlKind::Timer:
            RefreshTimer(item, FirstControlId + static_cast<int>(i));
            break;
        case ControlKind::MenuItem:
            menusChanged = RefreshMenuItem(item) || menusChanged;
            break;
        default:
            if (item.handle != nullptr) {
                RefreshChild(item);
            }
        }
    }
    if (menusChanged) {
        DrawMenuBar(window_);
    }
    // A monitor takes the focus from a delimiter field to the window.
    if (model_.FocusedControl() == nullptr) {
        const Item* focused = ItemOf(GetFocus());
        if (focused != nullptr && focused->control->kind == ControlKind::Edit) {
            SetFocus(window_);
        }
    }
}

void MainForm::RefreshWindow(const Control& window) {
    const std::wstring caption = Wide(window.caption);
    if (caption != windowCaption_) {
        windowCaption_ = caption;
        SetWindowTextW(window_, caption.c_str());
    }
    RECT frame{0, 0, Scale(window.width), Scale(window.height - MenuBarShare)};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), TRUE,
                       static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)));
    RECT now{};
    GetWindowRect(window_, &now);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    if (now.right - now.left != width || now.bottom - now.top != height) {
        SetWindowPos(window_, nullptr, 0, 0, width, height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

SIZE MainForm::CaptionSize(const Control& control) const {
    // Measured on a memory DC of the screen's kind, made once: a window's DC costs a round trip
    // to the display for every one of the window's many captions.
    if (measure_ == nullptr) {
        measure_ = CreateCompatibleDC(nullptr);
    }
    HGDIOBJ old = SelectObject(measure_, const_cast<MainForm*>(this)->FontOf(control));
    const std::wstring text = Wide(control.caption.empty() ? " " : control.caption);
    RECT box{0, 0, 0, 0};
    DrawTextW(measure_, text.c_str(), static_cast<int>(text.size()), &box, DT_CALCRECT);
    SelectObject(measure_, old);
    return SIZE{box.right - box.left, box.bottom - box.top};
}

RECT MainForm::Place(const Control& control) const {
    int left = Scale(control.left);
    int top = Scale(control.top);
    // Children of a group box sit in the area below its caption.
    for (const Control* parent = model_.Controls().Find(control.parent); parent != nullptr;
         parent = model_.Controls().Find(parent->parent)) {
        if (parent->kind != ControlKind::GroupBox) {
            break;
        }
        left += Scale(parent->left) + Scale(GroupInsetLeft);
        top += Scale(parent->top) + CaptionSize(*parent).cy + Scale(GroupInsetTop);
    }
    int width = Scale(control.width);
    int height = Scale(control.height);
    if (control.kind == ControlKind::Label || width <= 0 || height <= 0) {
        const SIZE text = CaptionSize(control);
        const bool box =
            control.kind == ControlKind::CheckBox || control.kind == ControlKind::RadioButton;
        if (control.kind == ControlKind::Label || width <= 0) {
            width = text.cx + (box ? Scale(20) : 0);
        }
        if (control.kind == ControlKind::Label || height <= 0) {
            height = box ? std::max<int>(text.cy, Scale(17)) : text.cy;
        }
    }
    if (control.kind == ControlKind::ComboBox) {
        height += Scale(DropDownListHeight);
    }
    return RECT{left, top, left + width, top + height};
}

HFONT MainForm::FontOf(const Control& control) {
    const Font& font = control.font;
    if (font.family.empty() && font.heightPx == 0 && !font.bold && !font.strikeOut) {
        return defaultFont_;
    }
    LOGFONTW face{};
    GetObjectW(defaultFont_, sizeof face, &face);
    const ChosenFace chosen = ChooseFace(Wide(font.family), font.heightPx);
    if (chosen.heightPx > 0) {
        face.lfHeight = -Scale(chosen.heightPx);
    }
    face.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    face.lfStrikeOut = font.strikeOut ? TRUE : FALSE;
    if (!chosen.face.empty()) {
        wcsncpy(face.lfFaceName, chosen.face.c_str(), LF_FACESIZE - 1);
    }
    const std::string key = font.family + "|" + std::to_string(face.lfHeight) + "|" +
                            (font.bold ? "b" : "") + (font.strikeOut ? "s" : "");
    auto [it, added] = fonts_.emplace(key, nullptr);
    if (added) {
        it->second = CreateFontIndirectW(&face);
    }
    return it->second;
}

bool MainForm::Within(const RECT& place) const {
    RECT client{};
    GetClientRect(window_, &client);
    RECT both{};
    return IntersectRect(&both, &place, &client) != FALSE;
}

HBITMAP MainForm::PictureOf(const Control& control) {
    auto [it, added] = pictures_.emplace(control.name, nullptr);
    if (added) {
        it->second =
            static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), Wide(control.name).c_str(),
                                            IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    }
    return it->second;
}

HBITMAP MainForm::GreyedPictureOf(const Control& control) {
    // Made when a disabled button is first drawn: most sessions never show one.
    auto [it, added] = greyedPictures_.emplace(control.name, nullptr);
    if (added) {
        it->second = GreyedPicture(PictureOf(control), ToColorRef(WindowColour));
    }
    return it->second;
}

void MainForm::RefreshChild(Item& item) {
    const Control& control = *item.control;
    HWND handle = item.handle;
    Shown now;
    now.text = Wide(control.caption);
    now.checked = control.checked;
    // The controls are all children of the window: a group's state passes to its controls here.
    now.enabled = control.enabled;
    now.visible = control.visible;
    for (const Control* parent = model_.Controls().Find(control.parent); parent != nullptr;
         parent = model_.Controls().Find(parent->parent)) {
        now.enabled = now.enabled && parent->enabled;
        now.visible = now.visible && parent->visible;
    }
    now.place = Place(control);
    now.items = control.items;
    now.itemIndex = control.itemIndex;
    now.font = FontOf(control);
    const Shown& was = item.shown;
    const bool first = !item.drawn;
    if (first || now.font != was.font) {
        SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(now.font), FALSE);
    }
    switch (control.kind) {
    case ControlKind::Picture:
        // The model's photo waits beyond the window's edge until the monitor widens it.
        if (now.visible && Within(now.place) &&
            SendMessageW(handle, STM_GETIMAGE, IMAGE_BITMAP, 0) == 0) {
            SendMessageW(handle, STM_SETIMAGE, IMAGE_BITMAP,
                         reinterpret_cast<LPARAM>(PictureOf(control)));
        }
        break;
    case ControlKind::ComboBox:
        if (first || now.items != was.items) {
            SendMessageW(handle, CB_RESETCONTENT, 0, 0);
            for (const std::string& entry : control.items) {
                SendMessageW(handle, CB_ADDSTRING, 0,
                             reinterpret_cast<LPARAM>(Wide(entry).c_str()));
            }
        }
        if (SendMessageW(handle, CB_GETCURSEL, 0, 0) != now.itemIndex) {
            SendMessageW(handle, CB_SETCURSEL, static_cast<WPARAM>(now.itemIndex), 0);
        }
        break;
    default:
        if (now.text != was.text) {
            SetWindowTextW(handle, now.text.c_str());
        }
    }
    if ((control.kind == ControlKind::CheckBox || control.kind == ControlKind::RadioButton) &&
        now.checked != was.checked) {
        SendMessageW(handle, BM_SETCHECK, now.checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    if (now.enabled != was.enabled) {
        EnableWindow(handle, now.enabled);
    }
    if (first || !EqualRect(&now.place, &was.place)) {
        // Before the window is first shown there is nothing on the screen to repaint.
        MoveWindow(handle, now.place.left, now.place.top, now.place.right - now.place.left,
                   now.place.bottom - now.place.top, IsWindowVisible(window_));
    }
    if (now.visible != was.visible) {
        ShowWindow(handle, now.visible ? SW_SHOWNA : SW_HIDE);
    }
    item.shown = std::move(now);
    item.drawn = true;
}

bool MainForm::RefreshMenuItem(Item& item) {
    if (item.menu == nullptr) {
        return false;
    }
    const Control& control = *item.control;
    Shown now;
    now.text = MenuText(control);
    now.enabled = control.enabled;
    now.checked = control.checked;
    if (item.drawn && now.text == item.shown.text && now.enabled == item.shown.enabled &&
        now.checked == item.shown.checked) {
        return false;
    }
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING | MIIM_STATE;
    info.dwTypeData = now.text.data();
    info.fState = (now.enabled ? MFS_ENABLED : MFS_DISABLED) | (now.checked ? MFS_CHECKED : 0);
    SetMenuItemInfoW(item.menu, item.position, TRUE, &info);
    item.shown = std::move(now);
    item.drawn = true;
    return true;
}

void MainForm::RefreshTimer(Item& item, int id) {
    const Control& control = *item.control;
    if (control.enabled && !item.timerRunning) {
        SetTimer(window_, static_cast<UINT_PTR>(id), static_cast<UINT>(control.intervalMs),
                 nullptr);
        item.timerRunning = true;
    } else if (!control.enabled && item.timerRunning) {
        KillTimer(window_, static_cast<UINT_PTR>(id));
        item.timerRunning = false;
    }
}

// ---- events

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
    const std::string& name = item->control->name;
    if (name == "TimerTimeOut") {
        model_.TimerTimeOutTimer();
    } else if (name == "TimerSerial") {
        model_.TimerSerialTimer();
    } else if (name == "TimerProg") {
        model_.TimerProgTimer();
    }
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
    return false;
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
        DrawPictureButton(*drawn, PictureOf(*item->control), GreyedPictureOf(*item->control));
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        const Item* item = ItemOf(reinterpret_cast<HWND>(lParam));
        if (item != nullptr && item->control->kind == ControlKind::Edit) {
            // Read-only fields keep the white of an edit.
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
    case WM_DPICHANGED: {
        dpi_ = HIWORD(wParam);
        for (Item& item : items_) {
            item.drawn = false;
        }
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window_, nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        Refresh();
        return 0;
    }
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
