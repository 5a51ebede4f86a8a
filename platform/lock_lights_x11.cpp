// Lock keys on an X display: XTest presses the keys, XKB's named indicators give their state.
#include "lock_lights.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace kardiv {
namespace {

struct KeyNames {
    int virtualKey;
    KeySym keysym;
    const char* indicator;
};

constexpr KeyNames LockKeyNames[] = {
    {CapsLockKey.virtualKey, XK_Caps_Lock, "Caps Lock"},
    {NumLockKey.virtualKey, XK_Num_Lock, "Num Lock"},
    {ScrollLockKey.virtualKey, XK_Scroll_Lock, "Scroll Lock"},
};

const KeyNames* Find(int virtualKey) {
    for (const auto& k : LockKeyNames) {
        if (k.virtualKey == virtualKey) {
            return &k;
        }
    }
    return nullptr;
}

class X11LockLights final : public LockLights {
public:
    explicit X11LockLights(Display* d) : display(d) {}
    ~X11LockLights() override { XCloseDisplay(display); }
    X11LockLights(const X11LockLights&) = delete;
    X11LockLights& operator=(const X11LockLights&) = delete;

    bool HasLockKeys() const override { return true; }
    int KeyState(int virtualKey) override;
    void TapLockKey(int virtualKey, int scanCode) override;

private:
    bool Held(KeyCode code);
    bool IndicatorOn(Atom name);
    Display* display;
};

bool X11LockLights::Held(KeyCode code) {
    char keys[32] = {};
    XQueryKeymap(display, keys);
    return (keys[code / 8] >> (code % 8)) & 1;
}

bool X11LockLights::IndicatorOn(Atom name) {
    Bool on = False;
    XkbGetNamedIndicator(display, name, nullptr, &on, nullptr, nullptr);
    return on;
}

int X11LockLights::KeyState(int virtualKey) {
    const KeyNames* key = Find(virtualKey);
    if (!key) {
        return KeyStateOff;
    }
    const Atom name = XInternAtom(display, key->indicator, False);
    const int toggled = IndicatorOn(name) ? KeyStateOn : KeyStateOff;
    // As on Windows: the high bit of a 16-bit state marks a key held down.
    const KeyCode code = XKeysymToKeycode(display, key->keysym);
    return code != 0 && Held(code) ? static_cast<short>(0xFF80 | toggled) : toggled;
}

void X11LockLights::TapLockKey(int virtualKey, int) {
    const KeyNames* key = Find(virtualKey);
    const KeyCode code = key ? XKeysymToKeycode(display, key->keysym) : 0;
    if (code == 0) {
        return;
    }
    const Atom name = XInternAtom(display, key->indicator, False);
    const bool before = IndicatorOn(name);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
    // Most X keymaps bind Scroll Lock to no modifier, so the key alone leaves its light as it
    // was; the reader watches the light, so it is switched directly then.
    if (IndicatorOn(name) == before) {
        XkbSetNamedIndicator(display, name, True, before ? False : True, False, nullptr);
        XSync(display, False);
    }
}

} // namespace

std::unique_ptr<LockLights> CreateLockLights() {
    int event = 0;
    int error = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    int reason = 0;
    Display* display = XkbOpenDisplay(nullptr, &event, &error, &major, &minor, &reason);
    if (!display) {
        return CreateNoLockLights();
    }
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        return CreateNoLockLights();
    }
    return std::make_unique<X11LockLights>(display);
}

} // namespace kardiv
