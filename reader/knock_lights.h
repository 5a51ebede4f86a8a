// The lock-light half of the knock: the pattern a reader in keyboard mode waits for before it
// answers its probe, and the lock keys put back afterwards.
#pragma once

#include "lock_keys.h"

#include <functional>

namespace kardiv {

struct LockStates {
    int caps;
    int num;
    int scroll;
};

class KnockLights {
public:
    // pause waits one step of the pattern (100 ms) and answers false when the pattern is to stop
    // there (the program is asked to end).
    KnockLights(const LockKeys& keys, std::function<bool()> pause);

    // The keys' states read from the keyboard, as they are before the knock. From then on the knock
    // goes by the states its own taps set: Windows updates a thread's key states only as the
    // thread reads its key messages, and an exchange reads none, so a second read would still
    // give these.
    LockStates Read();
    // After Read: lights on are put off, a step, all on, a step, all off, a step, then Num and
    // Scroll Lock on and a last step. False when a pause cut it short.
    bool Play();
    // After a whole pattern (Caps off, Num and Scroll on): the taps that bring back before.
    void RestoreAfterPattern(const LockStates& before);
    // After a pattern cut short anywhere: each key put back by what it shows now.
    void RestoreCutShort(const LockStates& before);

private:
    void TapCaps();
    void TapNum();
    void TapScroll();
    void Tap(std::uint8_t virtualKey, std::uint16_t scanCode, int& shown);

    const LockKeys& keys_;
    std::function<bool()> pause_;
    LockStates shown_{-1, -1, -1}; // what the lights show now, as far as the knock knows
};

// The pattern's step.
inline constexpr int KnockStepMs = 100;

} // namespace kardiv
