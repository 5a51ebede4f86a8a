// Recognises the knock on the lock lights as a reader sees it: all off, all on, all off, then
// Num and Scroll Lock on with Caps Lock off. The states in between (one light changing at a
// time) are passed over.
#pragma once

#include <optional>

namespace kardiv {

struct LightStates {
    bool caps;
    bool num;
    bool scroll;
    bool operator==(const LightStates&) const = default;
};

class KnockPattern {
public:
    // The lights as last read (repeated readings change nothing). True when this state
    // completes the pattern; it then starts over.
    bool Feed(const LightStates& states);

private:
    int step = 0;
    std::optional<LightStates> last;
};

} // namespace kardiv
