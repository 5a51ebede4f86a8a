// A reader in HID mode types the card data as a USB keyboard. The delimiter bytes carry
// modifier prefixes (Ctrl, Shift, both) for the byte after them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace kardiv {

struct KeyStroke {
    std::uint8_t byte;
    bool ctrl;
    bool shift;
    bool operator==(const KeyStroke&) const = default;
};

std::vector<KeyStroke> HidKeyStrokes(const std::vector<std::uint8_t>& bytes);

class HidTyper {
public:
    virtual ~HidTyper() = default;
    virtual void Type(const std::vector<KeyStroke>& strokes) = 0;
};

// Key presses on the X display in DISPLAY; nothing when there is none.
std::unique_ptr<HidTyper> CreateHidTyper();

} // namespace kardiv
