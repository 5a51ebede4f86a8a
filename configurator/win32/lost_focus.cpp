#include "lost_focus.h"

#include <algorithm>

namespace kardiv {

void LostFocus::Disabling(HWND control) {
    disabled_.push_back(control);
    if (GetFocus() == control) {
        lost_ = control;
        lostNow_ = true;
    }
}

void LostFocus::Enabled(HWND control) {
    if (std::find(lostWith_.begin(), lostWith_.end(), control) != lostWith_.end()) {
        enabledAgain_ = true;
    }
}

void LostFocus::Settle(HWND window, HWND& focusedWhenLeft) {
    if (lostNow_) {
        lostWith_ = disabled_;
    }
    disabled_.clear();
    lostNow_ = false;
    if (!enabledAgain_ || lost_ == nullptr) {
        return;
    }
    enabledAgain_ = false;
    HWND target = lost_;
    if (!IsWindowEnabled(target) || !IsWindowVisible(target)) {
        target = GetNextDlgTabItem(window, target, FALSE);
    }
    if (target == nullptr || !IsWindowEnabled(target) || !IsWindowVisible(target)) {
        return;
    }
    const bool elsewhere = IsChild(window, GetFocus()) != FALSE;
    Forget();
    if (elsewhere) {
        return;
    }
    if (GetActiveWindow() == window) {
        SetFocus(target);
    } else {
        focusedWhenLeft = target;
    }
}

void LostFocus::Forget() {
    lost_ = nullptr;
    lostWith_.clear();
    enabledAgain_ = false;
}

} // namespace kardiv
