// Typing through XTest: the reader's key positions are pressed as they are, so the display's
// layout makes the characters, as it does for a real reader's keys.
#include "hid_typer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace kardiv {
namespace {

// Owns the display connection and closes it on destruction; a copy would close it a second time,
// so copying is deleted.
class X11HidTyper final : public HidTyper {
public:
    explicit X11HidTyper(Display* d) : display(d) {}
    ~X11HidTyper() override { XCloseDisplay(display); }
    X11HidTyper(const X11HidTyper&) = delete;
    X11HidTyper& operator=(const X11HidTyper&) = delete;

    void Type(const std::vector<PressedKey>& presses) override {
        for (const PressedKey& press : presses) {
            TypeOne(press);
        }
        // Sends the buffered key events and waits until the server has processed them; False keeps
        // events already queued for this client.
        XSync(display, False);
    }

private:
    void Key(unsigned code, bool down) { XTestFakeKeyEvent(display, code, down, CurrentTime); }
    void TypeOne(const PressedKey& press) {
        // Modifiers go down before the key and come up after it in reverse order, so none that
        // this press set is still held when the next one begins.
        if (press.ctrl) {
            Key(KeyPosition::LeftControl, true);
        }
        if (press.shift) {
            Key(KeyPosition::LeftShift, true);
        }
        Key(press.keycode, true);
        Key(press.keycode, false);
        if (press.shift) {
            Key(KeyPosition::LeftShift, false);
        }
        if (press.ctrl) {
            Key(KeyPosition::LeftControl, false);
        }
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
    // Without the XTest extension no key can be faked. No object owns the connection yet, so it is
    // closed here, and the caller gets null just as with no display.
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<X11HidTyper>(display);
}

} // namespace kardiv
