// What a keyboard layout of this computer makes of physical key presses, as an application
// receives it. Keys are named by their position: the X keycodes of the evdev positions, which
// every layout on Linux shares and which map one to one onto PC scancodes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kardiv {

namespace KeyPosition {
inline constexpr std::uint8_t Escape = 9;
inline constexpr std::uint8_t Backspace = 22;
inline constexpr std::uint8_t Tab = 23;
inline constexpr std::uint8_t Return = 36;
inline constexpr std::uint8_t LeftControl = 37;
inline constexpr std::uint8_t Grave = 49; // left of 1
inline constexpr std::uint8_t LeftShift = 50;
inline constexpr std::uint8_t Space = 65;
inline constexpr std::uint8_t LessGreater = 94; // right of the left Shift on ISO keyboards
inline constexpr std::uint8_t Abnt2Slash = 97;  // left of the right Shift on ABNT2 keyboards
} // namespace KeyPosition

// One key pressed and released with Shift and Ctrl held as given.
struct PressedKey {
    std::uint8_t keycode;
    bool shift;
    bool ctrl;
    bool operator==(const PressedKey&) const = default;
};

class KeyboardLayout {
public:
    virtual ~KeyboardLayout() = default;
    // The name the layout was opened by, or the system's name for this computer's layout.
    virtual std::string Name() const = 0;
    // The text of each press, in order, starting with no dead key pending: a dead key gives
    // nothing and the press after it the composed text (or what the system gives when the two do
    // not compose). Control characters come as themselves (Ctrl+B as 0x02, Return as "\r").
    virtual std::vector<std::string> Texts(const std::vector<PressedKey>& presses) = 0;
};

struct OpenedLayout {
    std::unique_ptr<KeyboardLayout> layout;
    std::string error; // why there is none
};

// A layout by name ("br", "us", "us(intl)", "de"; on Windows also an eight-digit layout id), or,
// for an empty name, the one this computer's keyboard uses now.
OpenedLayout OpenKeyboardLayout(const std::string& name);

} // namespace kardiv
