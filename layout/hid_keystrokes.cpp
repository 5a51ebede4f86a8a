/*
 * Turns bytes into keystrokes: a prefix only sets the modifier flags, and the next ordinary byte
 * takes them and clears them.
 */
#include "delimiter_notation.h"
#include "key_stroke.h"

namespace kardiv {

std::vector<KeyStroke> HidKeyStrokes(const std::vector<std::uint8_t>& bytes) {
    std::vector<KeyStroke> strokes;
    bool ctrl = false;
    bool shift = false;
    for (const std::uint8_t b : bytes) {
        if (b == CtrlPrefix || b == ShiftPrefix || b == CtrlShiftPrefix) {
            // A second prefix replaces the first instead of adding to it.
            ctrl = b != ShiftPrefix;
            shift = b != CtrlPrefix;
            continue;
        }
        strokes.push_back({b, ctrl, shift});
        ctrl = shift = false;
    }
    return strokes;
}

} // namespace kardiv
