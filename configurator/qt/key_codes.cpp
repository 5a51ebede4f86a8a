#include "key_codes.h"

namespace kardiv {
namespace {

struct KeyRow {
    std::uint8_t keycode; // evdev code + 8, as X numbers the keys
    std::uint16_t key;
    std::uint16_t keyWithoutNumLock; // keypad keys only; 0 elsewhere
};

// clang-format off
constexpr KeyRow Keys[] = {
    {9, 27, 0},    // Esc
    {10, '1', 0}, {11, '2', 0}, {12, '3', 0}, {13, '4', 0}, {14, '5', 0},
    {15, '6', 0}, {16, '7', 0}, {17, '8', 0}, {18, '9', 0}, {19, '0', 0},
    {20, 189, 0},  // - _
    {21, 187, 0},  // = +
    {22, 8, 0},    // Backspace
    {23, 9, 0},    // Tab
    {24, 'Q', 0}, {25, 'W', 0}, {26, 'E', 0}, {27, 'R', 0}, {28, 'T', 0},
    {29, 'Y', 0}, {30, 'U', 0}, {31, 'I', 0}, {32, 'O', 0}, {33, 'P', 0},
    {34, 219, 0},  // ´ ` (dead)
    {35, 221, 0},  // [ {
    {36, 13, 0},   // Enter
    {37, 17, 0},   // left Ctrl
    {38, 'A', 0}, {39, 'S', 0}, {40, 'D', 0}, {41, 'F', 0}, {42, 'G', 0},
    {43, 'H', 0}, {44, 'J', 0}, {45, 'K', 0}, {46, 'L', 0},
    {47, 186, 0},  // Ç
    {48, 222, 0},  // ~ ^ (dead)
    {49, 192, 0},  // ' "
    {50, 16, 0},   // left Shift
    {51, 220, 0},  // ] }
    {52, 'Z', 0}, {53, 'X', 0}, {54, 'C', 0}, {55, 'V', 0}, {56, 'B', 0},
    {57, 'N', 0}, {58, 'M', 0},
    {59, 188, 0},  // , <
    {60, 190, 0},  // . >
    {61, 191, 0},  // ; :
    {62, 16, 0},   // right Shift
    {63, 106, 0},  // keypad *
    {64, 18, 0},   // left Alt
    {65, 32, 0},   // Space
    {66, 20, 0},   // Caps Lock
    {67, 112, 0}, {68, 113, 0}, {69, 114, 0}, {70, 115, 0}, {71, 116, 0},
    {72, 117, 0}, {73, 118, 0}, {74, 119, 0}, {75, 120, 0}, {76, 121, 0},
    {77, 144, 0},  // Num Lock
    {78, 145, 0},  // Scroll Lock
    {79, 103, 36}, {80, 104, 38}, {81, 105, 33},
    {82, 109, 0},  // keypad -
    {83, 100, 37}, {84, 101, 12}, {85, 102, 39},
    {86, 107, 0},  // keypad +
    {87, 97, 35}, {88, 98, 40}, {89, 99, 34}, {90, 96, 45},
    {91, 110, 46}, // keypad decimal
    {94, 226, 0},  // \ |
    {95, 122, 0}, {96, 123, 0},
    {97, 193, 0},  // / ?
    {104, 13, 0},  // keypad Enter
    {105, 17, 0},  // right Ctrl
    {106, 111, 0}, // keypad /
    {107, 44, 0},  // Print Screen
    {108, 18, 0},  // right Alt (AltGr)
    {110, 36, 0}, {111, 38, 0}, {112, 33, 0}, {113, 37, 0}, {114, 39, 0},
    {115, 35, 0}, {116, 40, 0}, {117, 34, 0}, {118, 45, 0}, {119, 46, 0},
    {127, 19, 0},  // Pause
    {129, 194, 0}, // keypad separator
    {133, 91, 0}, {134, 92, 0}, {135, 93, 0},
};
// clang-format on

} // namespace

std::uint16_t VirtualKeyForKeycode(unsigned keycode, bool numLock) {
    for (const KeyRow& row : Keys) {
        if (row.keycode == keycode) {
            return numLock || row.keyWithoutNumLock == 0 ? row.key : row.keyWithoutNumLock;
        }
    }
    return 0;
}

ShiftState ShiftForXState(unsigned state) {
    ShiftState shift = 0;
    if (state & XShiftMask) {
        shift |= ShiftBit;
    }
    if (state & XMod1Mask) {
        shift |= AltBit;
    }
    if (state & XControlMask) {
        shift |= CtrlBit;
    }
    if (state & XMod5Mask) {
        shift |= AltBit | CtrlBit;
    }
    return shift;
}

} // namespace kardiv
