/*
 * Drives the real main window from the test's own thread and records what the screen shows of it.
 * The fixture's constructor starts the form; its helpers then send or post messages to it, and the
 * posting ones run the message loop before they return. PumpUntil is the loop under nearly all of
 * this: the other pumps, the screenshots and the wait for the capture tool go through it. Pictures
 * are taken by an outside program from the X server, so drawing has to get there before a capture
 * starts. ChangedByARepaint builds on that by comparing the client area before and after a forced
 * redraw.
 */
#include "window_fixture.h"

#include "info_windows.h"
#include "wide_text.h"
#include "window_dpi.h"

#include <algorithm>
#include <commctrl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace kardiv {

// Wine's drive Z: stands for the Unix root, so "/tmp/a.png" becomes "Z:\tmp\a.png".
std::wstring WinePath(const std::string& unixPath) {
    std::wstring path = L"Z:" + Wide(unixPath);
    for (wchar_t& c : path) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    return path;
}

// done() is asked before each turn and once more for the result, so it must still hold when asked
// again. Each turn empties the whole queue; the limit is looked at between turns only.
bool PumpUntil(MainForm* form, const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (form == nullptr || !form->PreTranslate(message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        // Sleeps until new input comes, but 10 ms at most, because done() may wait for something
        // that sends no message, such as a file appearing.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return done();
}

bool PumpPending(MainForm* form) {
    return PumpUntil(form, [] {
        // The high word tells what is in the queue now; the low word would tell what came since
        // the last call. Timers and paints are not in the mask, so either may still be due when
        // this returns.
        return HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE)) == 0;
    });
}

// The condition never holds, so the loop runs for the whole time given.
void Pump(MainForm* form, std::chrono::milliseconds time) {
    PumpUntil(
        form, [] { return false; }, time);
}

std::string ScreenshotFolder() {
    // A second run of a test under other fonts keeps its pictures apart.
    if (const char* folder = std::getenv("KARDIV_SCREENSHOT_FOLDER")) {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        return folder;
    }
    const int dpi = SystemDpi();
    if (dpi == DesignDpi) {
        // Returned without being created, unlike the other two folders.
        return KARDIV_SCREENSHOT_DIR;
    }
    const std::string folder = std::string(KARDIV_SCREENSHOT_DIR) + "/dpi" + std::to_string(dpi);
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

namespace {

// Writes what the screen shows now of a part of it into file, in ImageMagick's format ("png",
// "rgb"). The X server's own copy of the screen, taken by the display's screenshot tool (Wine
// starts Unix programs too); reading the screen back through GDI misses what the themed controls
// drew.
void CaptureScreen(MainForm& form, const RECT& box, const std::string& format,
                   const std::string& file) {
    const std::string display = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
    // A box from 100,50 to 572,413 gives the crop "472x363+100+50". The format before the file
    // name decides what is written, whatever the name's ending.
    std::wstring line = L"import -display " + Wide(display) + L" -window root -depth 8 -crop " +
                        std::to_wstring(box.right - box.left) + L"x" +
                        std::to_wstring(box.bottom - box.top) + L"+" + std::to_wstring(box.left) +
                        L"+" + std::to_wstring(box.top) + L" " + Wide(format + ":" + file);
    std::error_code ignored;
    // A picture left by an earlier run would pass the size check below before the new one is
    // written.
    std::filesystem::remove(file, ignored);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(L"Z:\\usr\\bin\\import", line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       nullptr, &startup, &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        // The handle of a Unix program may signal before it has finished: the picture is taken
        // once the file is there and has stopped growing, so later steps do not end up in it.
        std::uintmax_t size = 0;
        PumpUntil(&form, [&] {
            const std::uintmax_t now = std::filesystem::file_size(file, ignored);
            // A missing file reads as -1 and does not count. Sizes of -1, 4000, 9000, 9000 end the
            // wait at the fourth look.
            const bool done = now != static_cast<std::uintmax_t>(-1) && now > 0 && now == size;
            size = now;
            return done;
        });
    }
}

// What the screen shows of the window's client area once what it has to draw has been drawn,
// without drawing anything again: rows of width red, green and blue bytes, top row first, as
// the screenshot folder's name.rgb keeps them.
struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

// Only waits and captures: invalidating anything here would hide the very drawing faults the
// comparison looks for.
ScreenImage ShownClientArea(MainForm& form, const std::string& name) {
    Pump(&form, std::chrono::milliseconds(700));
    RECT box{};
    GetClientRect(form.Handle(), &box);
    // The capture crops the root window, so the client box has to be in screen coordinates; a RECT
    // is converted as two points.
    MapWindowPoints(form.Handle(), nullptr, reinterpret_cast<POINT*>(&box), 2);
    const std::string file = ScreenshotFolder() + "/" + name + ".rgb";
    CaptureScreen(form, box, "rgb", file);
    ScreenImage image{box.right - box.left, box.bottom - box.top, {}};
    std::ifstream in(file, std::ios::binary);
    image.rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return image;
}

// The controls whose place on the screen holds pixels that differ between two pictures of the
// client area, and the box around those pixels; empty when none differ.
std::string Differences(const ScreenImage& shown, const ScreenImage& drawn, MainForm& form) {
    if (shown.width != drawn.width || shown.height != drawn.height ||
        shown.rgb.size() != drawn.rgb.size()) {
        return "pictures of other sizes";
    }
    // Starts inside out, so the first differing pixel sets all four sides and an untouched box
    // counts as empty. Right and bottom lie one past the last pixel. In a picture 472 wide, byte
    // 1421 is pixel 473, at 1,1, and gives the box 1,1-2,2.
    RECT box{shown.width, shown.height, 0, 0};
    for (std::size_t i = 0; i < shown.rgb.size(); ++i) {
        if (shown.rgb[i] != drawn.rgb[i]) {
            const int pixel = static_cast<int>(i / 3);
            const int x = pixel % shown.width;
            const int y = pixel / shown.width;
            box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
                       std::max<LONG>(box.right, x + 1), std::max<LONG>(box.bottom, y + 1)};
        }
    }
    if (IsRectEmpty(&box)) {
        return {};
    }
    std::string text = "pixels differ in " + std::to_string(box.left) + "," +
                       std::to_string(box.top) + "-" + std::to_string(box.right) + "," +
                       std::to_string(box.bottom) + ", over";
    for (const Control* control : form.Model().Controls().InOrder()) {
        HWND child = GetDlgItem(form.Handle(), ControlId(form.Model().Controls(), control->name));
        RECT place{};
        RECT both{};
        // A group box surrounds its controls, so it would be named for a difference in any of
        // them.
        if (child == nullptr || !IsWindowVisible(child) || control->kind == ControlKind::GroupBox) {
            continue;
        }
        GetWindowRect(child, &place);
        // Into client coordinates, which the pixel box uses too.
        MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&place), 2);
        if (IntersectRect(&both, &place, &box)) {
            text += " " + control->name;
        }
    }
    return text;
}

} // namespace

void Screenshot(MainForm& form, const std::string& name) {
    Screenshot(form, form.Handle(), name);
}

void Screenshot(MainForm& form, HWND window, const std::string& name) {
    SetForegroundWindow(window);
    // This only marks the window, its frame and its children for drawing; the painting itself
    // happens while the loop is pumped below.
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    // What the window draws reaches the X server over the message loop's turns.
    Pump(&form, std::chrono::milliseconds(700));
    RECT box{};
    GetWindowRect(window, &box);
    CaptureScreen(form, box, "png", ScreenshotFolder() + "/" + name + ".png");
}

Win32WindowFixture::Win32WindowFixture() {
    // A window class can be registered only once in a process, while a fixture is built for each
    // test; the static keeps this to the first.
    static const bool registered = [] {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
        InitCommonControlsEx(&controls);
        return MainForm::RegisterClasses(GetModuleHandleW(nullptr)) &&
               RegisterInfoWindowClasses(GetModuleHandleW(nullptr));
    }();
    (void)registered;
    form.Start(LockKeys{}, 0xF0CA, SW_SHOWNORMAL, {});
    PumpPending(&form);
}

std::string Win32WindowFixture::ChangedByARepaint(const std::string& name) {
    // Has to come before Screenshot, which redraws the window and would wipe out any difference.
    const ScreenImage shown = ShownClientArea(form, name + "-shown");
    Screenshot(form, name);
    return Differences(shown, ShownClientArea(form, name + "-repainted"), form);
}

int Win32WindowFixture::Scaled(int designPixels) const {
    return ScaleToDpi(designPixels, WindowDpi(form.Handle()));
}

HWND Win32WindowFixture::Child(std::string_view name) const {
    return GetDlgItem(form.Handle(), Id(name));
}

std::wstring Win32WindowFixture::Text(std::string_view name) const {
    // Longer texts are cut to 255 characters.
    wchar_t text[256] = L"";
    GetWindowTextW(Child(name), text, 256);
    return text;
}

// Sent, not posted: the window has handled it on return. The button itself sees no mouse message,
// unlike with Press.
void Win32WindowFixture::Click(std::string_view name) {
    SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(Id(name), BN_CLICKED),
                 reinterpret_cast<LPARAM>(Child(name)));
}

void Win32WindowFixture::Press(std::string_view name) {
    PostMessageW(Child(name), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(Child(name), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    PumpPending(&form);
}

void Win32WindowFixture::PostKey(std::string_view name, WPARAM virtualKey) {
    PostMessageW(Child(name), WM_KEYDOWN, virtualKey, 1);
    // The top two bits say that the key was down and is now released; the low word is a repeat
    // count of one.
    PostMessageW(Child(name), WM_KEYUP, virtualKey, 0xC0000001);
    PumpPending(&form);
}

// With Shift the batch is Shift down, key down, key up, Shift up. One SendInput call keeps other
// input from coming between them.
bool Win32WindowFixture::TypeKey(WORD key, bool shift) {
    std::vector<INPUT> inputs;
    auto add = [&](WORD k, DWORD flags) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = k;
        input.ki.dwFlags = flags;
        inputs.push_back(input);
    };
    if (shift) {
        add(VK_SHIFT, 0);
    }
    add(key, 0);
    add(key, KEYEVENTF_KEYUP);
    if (shift) {
        add(VK_SHIFT, KEYEVENTF_KEYUP);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    return PumpPending(&form);
}

std::string Win32WindowFixture::Focused() const {
    HWND focus = GetFocus();
    for (const Control* control : form.Model().Controls().InOrder()) {
        // Child gives null for a control without a window, which would match a null focus if that
        // were not ruled out first.
        if (focus != nullptr && Child(control->name) == focus) {
            return control->name;
        }
    }
    return "?";
}

void Win32WindowFixture::PickEntry(std::string_view comboName, const std::wstring& entry) {
    HWND combo = Child(comboName);
    // Searches the whole list, ignoring case. An entry not found gives -1, which then clears the
    // selection.
    const LRESULT index = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(entry.c_str()));
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // CB_SETCURSEL does not notify the parent, so the message a user's choice would cause is sent
    // by hand.
    SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(Id(comboName), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
}

} // namespace kardiv
