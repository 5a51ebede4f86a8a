#include "knock_lights.h"

namespace kardiv {
namespace {

// One tap when a key that was on or off shows the other state; a key whose state cannot be read
// is left alone.
template <typename Tap> void RestoreLockKey(int before, int now, Tap tap) {
    if ((before == 0 || before == 1) && (now == 0 || now == 1) && before != now) {
        tap();
    }
}

} // namespace

KnockLights::KnockLights(const LockKeys& keys, std::function<bool()> pause)
    : keys_(keys), pause_(std::move(pause)) {}

LockStates KnockLights::Read() const {
    return {keys_.GetKeyState(CapsLockVk), keys_.GetKeyState(NumLockVk),
            keys_.GetKeyState(ScrollLockVk)};
}

void KnockLights::TapCaps() {
    keys_.TapLockKey(CapsLockVk, CapsLockScan);
}

void KnockLights::TapNum() {
    keys_.TapLockKey(NumLockVk, NumLockScan);
}

void KnockLights::TapScroll() {
    keys_.TapLockKey(ScrollLockVk, ScrollLockScan);
}

bool KnockLights::Play() {
    const LockStates now = Read();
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
    RestoreLockKey(before.caps, Read().caps, [this] { TapCaps(); });
    RestoreLockKey(before.num, Read().num, [this] { TapNum(); });
    RestoreLockKey(before.scroll, Read().scroll, [this] { TapScroll(); });
}

} // namespace kardiv
