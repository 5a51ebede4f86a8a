// The keyboard's lock lights opened at the first knock rather than at start: they hold a display
// connection of their own with the keyboard extension, whose set-up costs round trips to the X
// server before the window is shown, and many sessions never knock.
#pragma once

#include "lock_lights.h"

#include <memory>

namespace kardiv {

class DeferredLockLights : public LockLights {
public:
    bool HasLockKeys() const override { return Real().HasLockKeys(); }
    int KeyState(int virtualKey) override { return Real().KeyState(virtualKey); }
    void TapLockKey(int virtualKey, int scanCode) override {
        Real().TapLockKey(virtualKey, scanCode);
    }

private:
    LockLights& Real() const {
        if (!real_) {
            real_ = CreateLockLights();
        }
        return *real_;
    }
    mutable std::unique_ptr<LockLights> real_;
};

} // namespace kardiv
