// Typing through XTest, with Shift added where the keymap puts a character on the shifted level.
#include "delimiter_notation.h"
#include "hid_typer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace kardiv {
namespace {

struct KeyFor {
    KeySym sym;
    bool ctrl;
};

KeyFor KeyForByte(std::uint8_t byte) {
    switch (byte) {
    case 0x08:
        return {XK_BackSpace, false};
    case 0x09:
        return {XK_Tab, false};
    case 0x0A:
    case 0x0D:
        return {XK_Return, false};
    case 0x1B:
        return {XK_Escape, false};
    case CedillaByte:
        return {XK_ccedilla, false};
    default:
        break;
    }
    // Any other control character is typed as Ctrl with its letter or sign.
    if (byte < 0x20) {
        return {static_cast<KeySym>(byte <= 26 ? byte + 0x60 : byte + 0x40), true};
    }
    return {byte, false}; // Latin-1 keysyms are the character codes
}

class X11HidTyper final : public HidTyper {
public:
    explicit X11HidTyper(Display* d) : display(d) {}
    ~X11HidTyper() override { XCloseDisplay(display); }
    X11HidTyper(const X11HidTyper&) = delete;
    X11HidTyper& operator=(const X11HidTyper&) = delete;

    void Type(const std::vector<KeyStroke>& strokes) override {
        for (const auto& s : strokes) {
            TypeOne(s);
        }
        XSync(display, False);
    }

private:
    void Key(KeyCode code, bool down) { XTestFakeKeyEvent(display, code, down, CurrentTime); }
    void TypeOne(const KeyStroke& stroke) {
        const KeyFor key = KeyForByte(stroke.byte);
        const KeyCode code = XKeysymToKeycode(display, key.sym);
        if (code == 0) {
            return; // the keymap has no key for it
        }
        const bool ctrl = stroke.ctrl || key.ctrl;
        const bool shift = stroke.shift || Shifted(code, key.sym);
        const KeyCode ctrlCode = XKeysymToKeycode(display, XK_Control_L);
        const KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
        if (ctrl) {
            Key(ctrlCode, true);
        }
        if (shift) {
            Key(shiftCode, true);
        }
        Key(code, true);
        Key(code, false);
        if (shift) {
            Key(shiftCode, false);
        }
        if (ctrl) {
            Key(ctrlCode, false);
        }
    }
    bool Shifted(KeyCode code, KeySym sym) {
        int perCode = 0;
        KeySym* syms = XGetKeyboardMapping(display, code, 1, &perCode);
        const bool shifted = syms && perCode > 1 && syms[0] != sym && syms[1] == sym;
        XFree(syms);
        return shifted;
    }

    Display* display;
};

} // namespace

std::unique_ptr<HidTyper> CreateHidTyper() {
    Display* display = XOpenDisplay(nullptr);
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!display) {
        return nullptr;
    }
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<X11HidTyper>(display);
}

} // namespace kardiv
