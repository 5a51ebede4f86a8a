// The real Win32 window on the test's own thread, driven through its messages as the system would
// deliver them, with its message loop pumped in between.
#pragma once

#include "control_ids.h"
#include "main_form.h"

#include <chrono>
#include <functional>
#include <string>
#include <windows.h>

namespace kardiv {

// A Unix path of the build as the Wine side sees it.
std::wstring WinePath(const std::string& unixPath);
// Where the screenshots and the lists of the window's controls go: the build's folder at the
// design's scale, a folder of its own ("dpi144") at another, KARDIV_SCREENSHOT_FOLDER where set.
std::string ScreenshotFolder();
// Writes what the screen shows of the window into the screenshot folder as name.png, the window
// drawn again whole first.
void Screenshot(MainForm& form, const std::string& name);
// The same of another window of the program (the line window), the main window's loop pumped.
void Screenshot(MainForm& form, HWND window, const std::string& name);
// How long a test waits for an event of the window, or of a program it started, before it gives
// up. A wait ends as soon as the event comes; a loaded machine (Wine programs side by side) can
// delay one by many seconds.
inline constexpr std::chrono::milliseconds EventWait = std::chrono::seconds(60);
// Runs the message loop as the program does (the window's preview first) until done() holds or
// the time is up; the result is done().
bool PumpUntil(MainForm* form, const std::function<bool()>& done,
               std::chrono::milliseconds limit = EventWait);
// Runs the message loop until nothing posted, sent or typed waits in this thread's queue: what
// was posted to the window or put into its input has been handled.
bool PumpPending(MainForm* form);
void Pump(MainForm* form, std::chrono::milliseconds time);

class Win32WindowFixture {
protected:
    Win32WindowFixture();

    HWND Child(std::string_view name) const;
    std::wstring Text(std::string_view name) const;
    int Id(std::string_view name) const { return ControlId(form.Model().Controls(), name); }
    // What a repaint of the whole window changes on the screen, once the window has drawn what
    // it had to: the box of the pixels that differ and the controls there, empty when nothing
    // does. The window as shown and as repainted are kept as name-shown.rgb and
    // name-repainted.rgb, the latter as name.png too.
    std::string ChangedByARepaint(const std::string& name);
    // Design pixels at the window's scale.
    int Scaled(int designPixels) const;
    // A click as the user makes it: the button's notification to the window.
    void Click(std::string_view name);
    // A posted mouse press and release on the control, through the message loop.
    void Press(std::string_view name);
    void PostKey(std::string_view name, WPARAM virtualKey);
    // A real key press (with Shift held) through the system's input queue, to the window in the
    // foreground; true once the window has handled it.
    bool TypeKey(WORD key, bool shift = false);
    // The name of the control that has the focus; "?" for anything else.
    std::string Focused() const;
    void PickEntry(std::string_view comboName, const std::wstring& entry);

    MainForm form;
};

} // namespace kardiv
