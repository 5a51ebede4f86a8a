/*
 * Serves machines without lock keys: states read off and taps do nothing, so callers need no
 * separate case.
 */
#include "lock_lights.h"

namespace kardiv {
namespace {

class NoLockLights final : public LockLights {
public:
    bool HasLockKeys() const override { return false; }
    int KeyState(int) override { return KeyStateOff; }
    void TapLockKey(int, int) override {}
};

} // namespace

std::unique_ptr<LockLights> CreateNoLockLights() {
    return std::make_unique<NoLockLights>();
}

} // namespace kardiv
