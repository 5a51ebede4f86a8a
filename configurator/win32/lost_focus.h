// Windows takes the focus from a control it disables and gives it to none: the keyboard then
// reaches no control (Tab, Space, F1 do nothing) until a click. The window keeps the control
// that lost the focus so, and the controls disabled with it, and gives the focus back once they
// are enabled again: to that control, or to the next one the keyboard reaches when it is still
// disabled or hidden, unless the focus has been put on a control meanwhile.
#pragma once

#include <vector>
#include <windows.h>

namespace kardiv {

class LostFocus {
public:
    // As one refresh of the window disables a control, before it is disabled.
    void Disabling(HWND control);
    // As a refresh enables a control again.
    void Enabled(HWND control);
    // At the end of the refresh: gives the focus back when it is time. focusedWhenLeft is the
    // window's memory of the control to focus when it is next activated, for a window that is
    // not active now.
    void Settle(HWND window, HWND& focusedWhenLeft);
    // The focus was put elsewhere on purpose: nothing is given back.
    void Forget();
    // The control that lost the focus and waits for it; nullptr when none does.
    HWND Waiting() const { return lost_; }

private:
    HWND lost_ = nullptr;
    std::vector<HWND> lostWith_; // disabled in the refresh that took the focus
    std::vector<HWND> disabled_; // disabled in this refresh
    bool lostNow_ = false;
    bool enabledAgain_ = false;
};

} // namespace kardiv
