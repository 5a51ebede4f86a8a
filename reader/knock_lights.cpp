#include "knock_lights.h"

namespace kardiv {
namespace {

// One tap when a key that was on or off shows the other state; a key whose state is not known is
// left alone.
template <typename Tap> void RestoreLockKey(int before, int now, Tap tap) {
    if ((before == 0 || before == 1) && (now == 0 || now == 1) && before != now) {
        tap();
    }
}

} // namespace

KnockLights::KnockLights(const LockKeys& keys, std::function<bool()> pause)
    : keys_(keys), pause_(std::move(pause)) {}

LockStates KnockLights::Read() {
    shown_ = {keys_.GetKeyState(CapsLockVk), keys_.GetKeyState(NumLockVk),
              keys_.GetKeyState(ScrollLockVk)};
    return shown_;
}

// A key whose state could not be read stays unknown.
void KnockLights::Tap(std::uint8_t virtualKey, std::uint16_t scanCode, int& shown) {
    keys_.TapLockKey(virtualKey, scanCode);
    if (shown == 0 || shown == 1) {
        shown ^= 1;
    }
}

void KnockLights::TapCaps() {
    Tap(CapsLockVk, CapsLockScan, shown_.caps);
}

void KnockLights::TapNum() {
    Tap(NumLockVk, NumLockScan, shown_.num);
}

void KnockLights::TapScroll() {
    Tap(ScrollLockVk, ScrollLockScan, shown_.scroll);
}

bool KnockLights::Play() {
    const LockStates now = shown_;
    if (now.scroll == 1) {
        TapScroll();
    }
    if (now.caps == 1 && now.num == 1 && now.scroll == 1 && !pause_()) {
        return false;
    }
    if (now.num == 1) {
        TapNum();
    }
    if (now.caps == 1) {
        TapCaps();
    }
    // All off, all on, all off, then Num and Scroll on: the pattern a HID reader waits for.
    if (!pause_()) {
        return false;
    }
    for (int allTaps = 0; allTaps < 2; ++allTaps) {
        TapCaps();
        TapNum();
        TapScroll();
        if (!pause_()) {
            return false;
        }
    }
    TapNum();
    TapScroll();
    return pause_();
}

void KnockLights::RestoreAfterPattern(const LockStates& before) {
    if (before.caps == 1) {
        TapCaps();
    }
    if (before.num == 0) {
        TapNum();
    }
    if (before.scroll == 0) {
        TapScroll();
    }
}

void KnockLights::RestoreCutShort(const LockStates& before) {
    const LockStates now = shown_;
    RestoreLockKey(before.caps, now.caps, [this] { TapCaps(); });
    RestoreLockKey(before.num, now.num, [this] { TapNum(); });
    RestoreLockKey(before.scroll, now.scroll, [this] { TapScroll(); });
}

} // namespace kardiv
