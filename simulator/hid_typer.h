// The stand-in's keyboard: it presses the key positions a reader's layout gives for each
// character, and the display's own layout turns them into text, as it does for a real reader.
#pragma once

#include "keyboard_layout.h"

#include <memory>
#include <vector>

namespace kardiv {

class HidTyper {
public:
    virtual ~HidTyper() = default;
    virtual void Type(const std::vector<PressedKey>& presses) = 0;
};

// Key presses on the X display in DISPLAY; nothing when there is none.
std::unique_ptr<HidTyper> CreateHidTyper();

} // namespace kardiv
