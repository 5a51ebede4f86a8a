// A reader in HID mode types the card data as a USB keyboard. The delimiter bytes carry
// modifier prefixes (Ctrl, Shift, both) for the byte after them.
#pragma once

#include <cstdint>
#include <vector>

namespace kardiv {

struct KeyStroke {
    std::uint8_t byte;
    bool ctrl;
    bool shift;
    bool operator==(const KeyStroke&) const = default;
};

// One stroke per byte that is not a prefix, with the prefix before it applied.
std::vector<KeyStroke> HidKeyStrokes(const std::vector<std::uint8_t>& bytes);

} // namespace kardiv
