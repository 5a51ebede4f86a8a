/*
 * Opens a small focused X window and turns the key events it receives into UTF-8 text. The
 * constructor sets up display, window, input method and input context in that order, each needing
 * the one before, and stops early if the display does not open. TakeText then drains events
 * through the input method until the connection falls quiet. The layout is set separately, by
 * running setxkbmap for the whole display.
 */
#include "x_text_client.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <poll.h>
#include <thread>

namespace kardiv::testing {

struct XTextClient::Parts {
    Display* display = nullptr;
    Window window = 0;
    XIM im = nullptr;
    XIC ic = nullptr;
};

XTextClient::XTextClient() : parts(std::make_unique<Parts>()) {
    // The input method composes by the locale's Compose table; "none" keeps it inside Xlib, with
    // no input method server in between.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    XSetLocaleModifiers("@im=none");
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        return;
    }
    parts->display = d;
    parts->window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 200, 50, 0, 0, 0);
    XSelectInput(d, parts->window, KeyPressMask | KeyReleaseMask | FocusChangeMask);
    XMapRaised(d, parts->window);
    XSync(d, False);
    // Mapping is asynchronous, and X answers XSetInputFocus with an error for a window that is not
    // viewable yet. The wait is up to 100 rounds of 10 ms, about a second.
    for (int i = 0; i < 100; ++i) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(d, parts->window, &attributes);
        if (attributes.map_state == IsViewable) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XSetInputFocus(d, parts->window, RevertToParent, CurrentTime);
    parts->im = XOpenIM(d, nullptr, nullptr, nullptr);
    if (parts->im) {
        parts->ic = XCreateIC(parts->im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                              XNClientWindow, parts->window, XNFocusWindow, parts->window, nullptr);
    }
    if (parts->ic) {
        XSetICFocus(parts->ic);
    }
    XSync(d, False);
}

// Released in reverse order, since the context belongs to the input method and both need the open
// display. The checks cover a constructor that stopped part way.
XTextClient::~XTextClient() {
    if (parts->ic) {
        XDestroyIC(parts->ic);
    }
    if (parts->im) {
        XCloseIM(parts->im);
    }
    if (parts->display) {
        XCloseDisplay(parts->display);
    }
}

bool XTextClient::Ready() const {
    // The context is created last, so having it implies the display and input method too. TakeText
    // needs this to be true.
    return parts->ic != nullptr;
}

std::string XTextClient::TakeText(int quietMs) {
    std::string text;
    Display* d = parts->display;
    for (;;) {
        // Events may already sit in Xlib's queue, where poll on the socket would not see them, so
        // the queue is asked first. The quiet time starts again after each batch.
        if (!XPending(d)) {
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            if (poll(&p, 1, quietMs) <= 0) {
                return text;
            }
        }
        while (XPending(d)) {
            XEvent event{};
            XNextEvent(d, &event);
            // The filter must see every event, not just key presses, for dead keys to compose;
            // events it consumes give no text themselves.
            if (XFilterEvent(&event, None) || event.type != KeyPress) {
                continue;
            }
            char buffer[64];
            KeySym sym = 0;
            Status status = 0;
            const int n =
                Xutf8LookupString(parts->ic, &event.xkey, buffer, sizeof buffer, &sym, &status);
            // Other statuses leave no usable characters in the buffer, as for a key that gives
            // only a keysym.
            if (status == XLookupChars || status == XLookupBoth) {
                text.append(buffer, static_cast<std::size_t>(n));
            }
        }
    }
}

bool SetDisplayLayout(const std::string& name) {
    std::string layout = name;
    std::string variant;
    if (const auto open = name.find('('); open != std::string::npos) {
        layout = name.substr(0, open);
        // For "us(intl)" open is 2 and the size 8, so 4 characters from index 3 give "intl"; the 2
        // drops both parentheses.
        variant = name.substr(open + 1, name.size() - open - 2);
    }
    // The empty option clears options set earlier, which would otherwise stay in force.
    const std::string command = "setxkbmap -rules evdev -model pc105 -layout '" + layout +
                                "' -variant '" + variant + "' -option ''";
    return std::system(command.c_str()) == 0;
}

} // namespace kardiv::testing
