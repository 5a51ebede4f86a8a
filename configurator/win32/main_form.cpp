#include "main_form.h"

#include "control_ids.h"
#include "main_window_layout.h"
#include "picture_button.h"
#include "program_icon.h"
#include "wide_text.h"
#include "window_dpi.h"
#include "window_fonts.h"

#include <algorithm>
#include <commctrl.h>
#include <cstdlib>
#include <utility>

namespace kardiv {
namespace {

constexpr wchar_t WindowClass[] = L"TF_VRN418";
constexpr UINT EndWatchMs = 100;
// The list a drop-down list opens below itself.
constexpr int DropDownListHeight = 200;

// Children are found by their parent's name. BuildMenus uses this to tell an entry that opens a
// submenu from one that sends a command.
bool HasChildren(const ControlSet& controls, const Control& control) {
    for (const Control* c : controls.InOrder()) {
        if (c->parent == control.name) {
            return true;
        }
    }
    return false;
}

std::wstring MenuText(const Control& control) {
    std::wstring text = Wide(DisplayText(control));
    if (!control.shortcut.empty()) {
        // The tab puts the shortcut in the menu's right-hand column. This is only its text; the
        // key itself works through the accelerator table of BuildMenus.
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
    // "F12" gives 12 and so VK_F1 + 11, which is VK_F12; "F13" is out of range and gives 0.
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
        // Nonzero tells Windows that the background is done.
        return 1;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// The face of the controls without a font of their own, at dpi.
HFONT ControlsFont(int dpi) {
    const LOGFONTW face = ControlsFace(MessageFaceForDpi(dpi), dpi);
    return CreateFontIndirectW(&face);
}

} // namespace

MainForm::MainForm() : model_(services_) {
    services_.OnLineWindow([this] {
        if (!line_) {
            line_ = std::make_unique<LineWindow>(services_, lockKeys_, [this](bool running) {
                model_.SetLineRunning(running);
                Refresh();
            });
        }
        line_->Show(window_);
    });
}

MainForm::~MainForm() {
    // A line still running ends before the main window's model it tells goes.
    line_.reset();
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
    SetProgramIcons(windowClass);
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
    services_.Attach(window_, &model_, [this] { Refresh(); });
    services_.SetLabelFont(FontOf(model_.Controls()["L_L1Read"]), dpi_);
    lockKeys_ = lockKeys;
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

// ---- building

void MainForm::Build() {
    // The scale of the monitor the window opens on, which need not be the system's.
    dpi_ = WindowDpi(window_);
    defaultFont_ = ControlsFont(dpi_);
    background_ = CreateSolidBrush(ToColorRef(WindowColour));

    const std::vector<Control*>& order = model_.Controls().InOrder();
    // One item for each control, those without a window included, so that the index matches
    // ControlId. The items point into the model's list, which must therefore keep its controls
    // while the form lives.
    items_.clear();
    for (const Control* control : order) {
        items_.emplace_back().control = control;
    }
    // The keyboard's groups (arrow keys, radio buttons) start where the controls' parent changes.
    const std::string* lastParent = nullptr;
    // Windows takes the Tab order from the order of creation, which may differ from the model's.
    // Here i is still the place in the model's list, so the ids do not depend on it.
    for (std::size_t i : CreationOrder()) {
        switch (items_[i].control->kind) {
        case ControlKind::Window:
        case ControlKind::Menu:
        case ControlKind::MenuItem:
        case ControlKind::Timer:
        case ControlKind::FileDialog:
            break;
        default:
            BuildChild(items_[i], FirstControlId + static_cast<int>(i),
                       lastParent == nullptr || *lastParent != items_[i].control->parent);
            // Moves on only for controls that get a window: parents A, A, B make the first and the
            // third control start a group.
            lastParent = &items_[i].control->parent;
        }
    }
    for (Item& item : items_) {
        if (item.control->kind == ControlKind::Edit) {
            SetWindowSubclass(item.handle, DelimiterFieldProc, 1,
                              reinterpret_cast<DWORD_PTR>(this));
        }
        if (item.control->kind == ControlKind::GroupBox) {
            SetWindowSubclass(item.handle, GroupBoxProc, 1,
                              reinterpret_cast<DWORD_PTR>(background_));
            // Lowered once all siblings exist, so that the fill in GroupBoxProc lies beneath the
            // group's controls.
            SetWindowPos(item.handle, HWND_BOTTOM, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    // Raised last, above all the other controls. The names must be in the model's list: the 0 that
    // ControlId gives for an unknown name makes no valid index here.
    for (std::string_view photo : PhotosOnTop) {
        SetWindowPos(items_[ControlId(model_.Controls(), photo) - FirstControlId].handle, HWND_TOP,
                     0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    BuildMenus();
}

void MainForm::BuildChild(Item& item, int id, bool groupStart) {
    const Control& control = *item.control;
    const wchar_t* windowClass = L"BUTTON";
    // Overlapping siblings (a group and its controls, the sliding photo) paint in z-order.
    // Made visible and enabled, as Shown starts, with the design's text at the design's place:
    // the first drawing then changes only what the set-up changed. Under Wine each move or text
    // of a child afterwards is a round trip to its server, most of the first drawing's time.
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE | (groupStart ? WS_GROUP : 0);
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
        // The Tab stop follows the checked button (RefreshChild).
        style |= BS_RADIOBUTTON;
        break;
    case ControlKind::SpeedButton:
        style |= (picture ? BS_OWNERDRAW : BS_PUSHBUTTON | BS_MULTILINE) | WS_TABSTOP;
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
    // A picture's and a drop-down list's texts are not shown: those stay empty.
    const bool shownText =
        control.kind != ControlKind::Picture && control.kind != ControlKind::ComboBox;
    Shown made;
    made.text = shownText ? Wide(DisplayText(control)) : std::wstring();
    made.place = Place(control);
    item.handle = CreateWindowExW(
        extended, windowClass, made.text.c_str(), style, made.place.left, made.place.top,
        made.place.right - made.place.left, made.place.bottom - made.place.top, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (item.handle != nullptr) {
        item.shown = std::move(made);
    }
}

// Needs the handles made by Build. Controls without a window or a hint are passed over.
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
        // The tool is the control's own window, and the tooltip subclasses it to follow the mouse,
        // so the message loop need not relay anything.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = window_;
        tool.uId = reinterpret_cast<UINT_PTR>(item.handle);
        tool.lpszText = hints_.back().data();
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void MainForm::BuildMenus() {
    menuBar_ = CreateMenu();
    // From a control's name to the menu its entries go into. The list is gone through once, so a
    // menu must come before its entries: an entry whose parent is not here yet is left out.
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
        // Counted before the entry is added, so the third entry gets position 2. RefreshMenuItem
        // finds entries by position because those that open a submenu have no command id.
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
            // The key sends the same command id as the menu entry, so both reach the window as the
            // same command.
            keys.push_back(ACCEL{FVIRTKEY, key, static_cast<WORD>(id)});
        }
    }
    // From here on the window owns the bar and its submenus and destroys them with itself.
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
    if (model_.TakeFocusRequest()) {
        lostFocus_.Forget();
        if (ItemOf(GetFocus()) != nullptr) {
            SetFocus(window_);
        }
    }
    lostFocus_.Settle(window_, focused_);
}

void MainForm::RefreshWindow(const Control& window) {
    const std::wstring caption = Wide(DisplayText(window));
    // Compared with the last caption set, so that a refresh without a change does not redraw the
    // title bar.
    if (caption != windowCaption_) {
        windowCaption_ = caption;
        SetWindowTextW(window_, caption.c_str());
    }
    // The design's height includes a share for the menu bar. It is taken off here because the
    // adjustment below adds the bar's real height.
    RECT frame{0, 0, Scale(window.width), Scale(window.height - MenuBarShare)};
    // The frame and the menu bar at the window's scale, not the system's.
    AdjustFrameForDpi(frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), true,
                      static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)), dpi_);
    RECT now{};
    GetWindowRect(window_, &now);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // Only a real difference resizes the window, and it keeps its place.
    if (now.right - now.left != width || now.bottom - now.top != height) {
        SetWindowPos(window_, nullptr, 0, 0, width, height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void MainForm::ChangeDpi(int dpi, const RECT& suggested) {
    dpi_ = dpi;
    // The controls hold the old fonts until the refresh below hands them the new ones.
    HFONT oldDefault = std::exchange(defaultFont_, ControlsFont(dpi_));
    // FontOf starts from defaultFont_ and caches in fonts_, so both are replaced before it is
    // asked for the label's font below.
    std::map<std::string, HFONT> oldFonts = std::exchange(fonts_, {});
    services_.SetLabelFont(FontOf(model_.Controls()["L_L1Read"]), dpi_);
    if (tooltip_ != nullptr) {
        SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, Scale(400));
    }
    // Windows suggests the place that keeps the window where the user dragged it; the refresh
    // then sizes it from the design at the new scale.
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    Refresh();
    // Deleted only after the refresh, and not just because the controls still use them:
    // RefreshChild finds a new font by comparing handles, and a handle freed earlier could come
    // back as a new font's and hide the change.
    DeleteObject(oldDefault);
    for (auto& [key, font] : oldFonts) {
        DeleteObject(font);
    }
}

SIZE MainForm::CaptionSize(const Control& control) const {
    // Measured on a memory DC of the screen's kind, made once: a window's DC costs a round trip
    // to the display for every one of the window's many captions.
    if (measure_ == nullptr) {
        measure_ = CreateCompatibleDC(nullptr);
    }
    // FontOf may add a font to the cache, which is why this const method casts.
    HGDIOBJ old = SelectObject(measure_, const_cast<MainForm*>(this)->FontOf(control));
    const std::string caption = DisplayText(control);
    // An empty caption is measured as a space, so it still has the height of a line.
    const std::wstring text = Wide(caption.empty() ? " " : caption);
    RECT box{0, 0, 0, 0};
    // Without DT_SINGLELINE, line breaks in the caption count towards the height.
    DrawTextW(measure_, text.c_str(), static_cast<int>(text.size()), &box, DT_CALCRECT);
    SelectObject(measure_, old);
    return SIZE{box.right - box.left, box.bottom - box.top};
}

// Gives the control's rectangle in the window's client pixels. All controls are direct children of
// the window, so the offsets of the groups around them are added here.
RECT MainForm::Place(const Control& control) const {
    int left = Scale(control.left);
    int top = Scale(control.top);
    // Children of a group box sit in the area below its caption.
    for (const Control* parent = model_.Controls().Find(control.parent); parent != nullptr;
         parent = model_.Controls().Find(parent->parent)) {
        if (parent->kind != ControlKind::GroupBox) {
            // The walk ends at the first parent that is not a group box, such as the window
            // itself, whose position must not count.
            break;
        }
        // At a scale of one, a control at 5, 8 in a group at 10, 20 with a caption 13 high lands
        // at 15 and 41, plus the two insets.
        left += Scale(parent->left) + Scale(GroupInsetLeft);
        top += Scale(parent->top) + CaptionSize(*parent).cy + Scale(GroupInsetTop);
    }
    int width = Scale(control.width);
    int height = Scale(control.height);
    // A label takes the size of its text whatever the design says; other controls do so only for a
    // width or height the design leaves at zero or below.
    if (control.kind == ControlKind::Label || width <= 0 || height <= 0) {
        const SIZE text = CaptionSize(control);
        const bool box =
            control.kind == ControlKind::CheckBox || control.kind == ControlKind::RadioButton;
        if (control.kind == ControlKind::Label || width <= 0) {
            // The 20 leaves room for the box or circle beside the text.
            width = text.cx + (box ? Scale(20) : 0);
        }
        if (control.kind == ControlKind::Label || height <= 0) {
            // At a scale of one, text 13 high gives 17, while text 20 high stays at 20.
            height = box ? std::max<int>(text.cy, Scale(17)) : text.cy;
        }
    }
    if (control.kind == ControlKind::ComboBox) {
        // Windows counts the opened list in the height given to a drop-down box; the closed field
        // keeps its own.
        height += Scale(DropDownListHeight);
    }
    return RECT{left, top, left + width, top + height};
}

HFONT MainForm::FontOf(const Control& control) {
    const Font& font = control.font;
    if (font.family.empty() && font.heightPx == 0 && !font.bold && !font.strikeOut) {
        return defaultFont_;
    }
    // The fonts are made again, all of them, when the scale changes.
    const std::string key = font.family + "|" + std::to_string(font.heightPx) + "|" +
                            (font.bold ? "b" : "") + (font.strikeOut ? "s" : "");
    auto [it, added] = fonts_.emplace(key, nullptr);
    if (added) {
        LOGFONTW controlsFace{};
        GetObjectW(defaultFont_, sizeof controlsFace, &controlsFace);
        const LOGFONTW face = ControlFace(controlsFace, font, dpi_);
        it->second = CreateFontIndirectW(&face);
    }
    return it->second;
}

bool MainForm::Within(const RECT& place) const {
    RECT client{};
    GetClientRect(window_, &client);
    RECT both{};
    // Any overlap counts, however small; an empty rectangle overlaps nothing.
    return IntersectRect(&both, &place, &client) != FALSE;
}

// The bitmap resource has the control's name. It is loaded at the first request and kept; a failed
// load is kept as null and not tried again.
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
    now.text = Wide(DisplayText(control));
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
    if (control.kind == ControlKind::RadioButton && (first || now.checked != was.checked)) {
        // Tab enters a radio group at its checked button; the arrows move within the group.
        const LONG_PTR style = GetWindowLongPtrW(handle, GWL_STYLE);
        SetWindowLongPtrW(handle, GWL_STYLE,
                          now.checked ? style | WS_TABSTOP : style & ~LONG_PTR{WS_TABSTOP});
    }
    if (now.enabled != was.enabled) {
        if (!now.enabled) {
            lostFocus_.Disabling(handle);
        }
        EnableWindow(handle, now.enabled);
        if (now.enabled) {
            lostFocus_.Enabled(handle);
        }
    }
    if (!EqualRect(&now.place, &was.place)) {
        // Before the window is first shown there is nothing on the screen to repaint.
        MoveWindow(handle, now.place.left, now.place.top, now.place.right - now.place.left,
                   now.place.bottom - now.place.top, IsWindowVisible(window_));
    }
    if (control.kind == ControlKind::Label && !first && now.text != was.text) {
        // A label draws a new text at once, at the size and place it has then; moved and sized
        // to fit the text, it keeps those pixels and draws only what it newly covers, and part
        // of the text never shows (";[trilha   ]?") until something repaints it.
        InvalidateRect(handle, nullptr, TRUE);
    }
    if (now.visible != was.visible) {
        ShowWindow(handle, now.visible ? SW_SHOWNA : SW_HIDE);
    }
    item.shown = std::move(now);
    item.drawn = true;
}

// Returns whether the entry changed, so that Refresh redraws the menu bar only when needed. An
// entry that BuildMenus left out has no menu and is skipped.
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
    // The state is written as a whole, so enabled and checked are set together even if only one
    // changed.
    info.fState = (now.enabled ? MFS_ENABLED : MFS_DISABLED) | (now.checked ? MFS_CHECKED : 0);
    SetMenuItemInfoW(item.menu, item.position, TRUE, &info);
    // Moved only after the call, since info points into this text.
    item.shown = std::move(now);
    item.drawn = true;
    return true;
}

void MainForm::RefreshTimer(Item& item, int id) {
    const Control& control = *item.control;
    // The flag matters: SetTimer on a running timer starts its interval again, so frequent
    // refreshes could keep it from ever firing. The interval is read only when the timer starts.
    if (control.enabled && !item.timerRunning) {
        SetTimer(window_, static_cast<UINT_PTR>(id), static_cast<UINT>(control.intervalMs),
                 nullptr);
        item.timerRunning = true;
    } else if (!control.enabled && item.timerRunning) {
        KillTimer(window_, static_cast<UINT_PTR>(id));
        item.timerRunning = false;
    }
}

} // namespace kardiv
