#include "knock_pattern.h"

#include <array>

namespace kardiv {
namespace {

constexpr std::array<LightStates, 4> Milestones{{
    {false, false, false},
    {true, true, true},
    {false, false, false},
    {false, true, true},
}};

} // namespace

bool KnockPattern::Feed(const LightStates& states) {
    if (last == states) {
        return false;
    }
    last = states;
    if (states == Milestones[static_cast<std::size_t>(step)]) {
        ++step;
    } else if (step > 0 && states == Milestones[0] && step != 2) {
        step = 1; // the lights went all off again: a new attempt starts here
    }
    if (step == static_cast<int>(Milestones.size())) {
        step = 0;
        return true;
    }
    return false;
}

} // namespace kardiv
