// The main window F_VRN418 as native Windows controls. It holds the presentation model, makes one
// child window per control of the model's list (all children of the main window, placed through
// their groups), forwards every user event, timer tick and device event to the model and then
// redraws every control from the model. No behaviour of its own.
#pragma once

#include "U_Kardiv.h"
#include "line_window.h"
#include "lost_focus.h"
#include "watch_faults.h"
#include "win32_services.h"

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

namespace kardiv {

inline COLORREF ToColorRef(std::uint32_t rgb) {
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

class MainForm {
public:
    MainForm();
    ~MainForm();
    MainForm(const MainForm&) = delete;
    MainForm& operator=(const MainForm&) = delete;

    static bool RegisterClasses(HINSTANCE instance);

    // Creates the window and its controls, runs the set-up (lock keys for the knock, the device
    // watch of this vendor id, FormCreate), centres the window on the desktop and shows it.
    // beforeShow runs with the window made and set up, before it is shown.
    bool Start(LockKeys lockKeys, std::uint16_t readerVid, int show,
               const std::function<void(HWND)>& beforeShow);

    // Takes the messages meant for the window before they are dispatched: the accelerators, the
    // window's preview of key presses and clicks on the delimiter fields, then the keyboard's
    // moves between controls (Tab, Shift+Tab, the arrows in a radio group), which dispatch the
    // message themselves. True when consumed.
    bool PreTranslate(MSG& message);

    HWND Handle() const { return window_; }
    TF_VRN418& Model() { return model_; }
    const TF_VRN418& Model() const { return model_; }

    // Draws every control as the model holds it now.
    void Refresh();
    // The line window once its menu entry opened it; null before.
    LineWindow* Line() const { return line_.get(); }

    // How the window learns what the device watch could not set up (CheckDeviceWatch unless
    // replaced before Start).
    void SetWatchCheck(std::function<WatchFaults()> check) { watchCheck_ = std::move(check); }

private:
    // The timer that looks for a request to end the program (made from the console); the model's
    // own timers have ids from FirstControlId on.
    static constexpr UINT_PTR EndWatchTimer = 1;
    // Posted once the window is first shown: its hints are added then.
    static constexpr UINT HintsMessage = WM_APP + 1;
    // Posted with the window shown when the device watch started short of something.
    static constexpr UINT WatchFaultsMessage = WM_APP + 2;
    // Posted when the model asks for the device watch: it starts once the window has been drawn.
    static constexpr UINT WatchStartMessage = WM_APP + 3;

    // What a child window or menu item shows now, so that only changes reach it (setting even
    // the same text would reset an edit's selection and make the controls flicker).
    struct Shown {
        std::wstring text;
        bool checked = false;
        bool enabled = true;
        bool visible = true;
        RECT place{};
        std::vector<std::string> items;
        int itemIndex = -1;
        HFONT font = nullptr;
    };
    struct Item {
        const Control* control = nullptr;
        HWND handle = nullptr;     // child windows
        HMENU menu = nullptr;      // menu items: the menu holding them
        UINT position = 0;         // ... and their place in it
        bool timerRunning = false; // timers
        bool drawn = false;
        Shown shown;
    };

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Build();
    // The order the children are made in, which is their z-order and so the Tab order: the
    // model's list, with the delimiter fields of a group by rows, left to right.
    std::vector<std::size_t> CreationOrder() const;
    // groupStart: the first control of a keyboard group.
    void BuildChild(Item& item, int id, bool groupStart);
    void BuildMenus();
    void AddHints();
    void RefreshWindow(const Control& window);
    // Makes the fonts again and sizes the window and its controls for a monitor of another
    // scale, at the place Windows suggests.
    void ChangeDpi(int dpi, const RECT& suggested);
    void RefreshChild(Item& item);
    bool RefreshMenuItem(Item& item);
    void RefreshTimer(Item& item, int id);
    RECT Place(const Control& control) const;
    SIZE CaptionSize(const Control& control) const;
    HFONT FontOf(const Control& control);
    HBITMAP PictureOf(const Control& control);
    // Whether a place lies at least in part in the window's client area.
    bool Within(const RECT& place) const;
    HBITMAP GreyedPictureOf(const Control& control);
    void Command(int id, int code);
    void Tick(int id);
    void DropFiles(HDROP drop);
    // While a key pressed in a delimiter field is captured (user delimiters over HID), the field
    // takes every key, Tab and Enter included, instead of the keyboard moving the focus.
    static LRESULT CALLBACK DelimiterFieldProc(HWND field, UINT message, WPARAM wParam,
                                               LPARAM lParam, UINT_PTR id, DWORD_PTR form);
    // An arrow key in a radio group moves to the next button of the group and checks it, as a
    // click does; true when the focus is on a radio button (the key is then consumed).
    bool MoveInRadioGroup(const MSG& message);
    // Enter on a focused speed button presses it.
    void PressFocusedButton();
    void StartDeviceWatch(const T_Watch_Config& config);
    void StartPendingWatch();
    int Scale(int pixels) const { return MulDiv(pixels, dpi_, 96); }
    const Item* ItemOf(HWND handle) const;
    Item* ItemOfId(int id);

    Win32WindowServices services_;
    TF_VRN418 model_;
    HWND window_ = nullptr;
    HMENU menuBar_ = nullptr;
    HACCEL accelerators_ = nullptr;
    HBRUSH background_ = nullptr;
    HWND tooltip_ = nullptr;
    HWND focused_ = nullptr; // the control that had the focus when the window was last left
    LostFocus lostFocus_;
    std::list<std::wstring> hints_;
    std::wstring windowCaption_;
    HFONT defaultFont_ = nullptr;
    mutable HDC measure_ = nullptr;
    std::map<std::string, HFONT> fonts_;
    std::map<std::string, HBITMAP, std::less<>> pictures_;
    std::map<std::string, HBITMAP, std::less<>> greyedPictures_;
    std::vector<Item> items_; // by control id - FirstControlId
    int dpi_ = 96;
    std::function<WatchFaults()> watchCheck_ = CheckDeviceWatch;
    std::string watchFaults_; // said once, then cleared
    bool watchChecked_ = false;
    std::optional<T_Watch_Config> pendingWatch_; // asked for, not yet started
    LockKeys lockKeys_;
    std::unique_ptr<LineWindow> line_;
};

} // namespace kardiv
