// Layouts through libxkbcommon, from the system's own layout data: the same keymaps and
// Compose sequences the X server and the toolkits use. This computer's layout is the one the X
// server in DISPLAY holds now (its rules names and the active group).
#include "keyboard_layout.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <array>
#include <clocale>
#include <cstdlib>
#include <memory>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

namespace kardiv {
namespace {

// The release function is a template argument, so the deleter holds no state, and unique_ptr does
// not call it for a null pointer.
template <typename T, void (*Free)(T*)> struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Context = std::unique_ptr<xkb_context, Deleter<xkb_context, xkb_context_unref>>;
using Keymap = std::unique_ptr<xkb_keymap, Deleter<xkb_keymap, xkb_keymap_unref>>;
using State = std::unique_ptr<xkb_state, Deleter<xkb_state, xkb_state_unref>>;
using ComposeTable =
    std::unique_ptr<xkb_compose_table, Deleter<xkb_compose_table, xkb_compose_table_unref>>;
using ComposeState =
    std::unique_ptr<xkb_compose_state, Deleter<xkb_compose_state, xkb_compose_state_unref>>;

// The names a layout is built from: "br", "us(intl)", or the X server's "us,br" with a variant
// list beside it.
struct Names {
    // These defaults stand when a layout is given by name; the X server's property overwrites the
    // strings field by field.
    std::string rules = "evdev";
    std::string model = "pc105";
    std::string layout;
    std::string variant;
    std::string options;
    // Counted from 0 within a comma-separated layout list: with "us,br", group 1 is "br".
    xkb_layout_index_t group = 0;
};

// Splits at the first parenthesis only when the text also ends in a closing one; otherwise the
// whole text is the layout. For "us(intl)" open is 2 and the size 8, so the variant is the 8 - 2 -
// 2 = 4 characters from index 3, "intl".
Names NamesFromText(const std::string& name) {
    Names names;
    const auto open = name.find('(');
    if (open != std::string::npos && name.back() == ')') {
        names.layout = name.substr(0, open);
        names.variant = name.substr(open + 1, name.size() - open - 2);
    } else {
        names.layout = name;
    }
    return names;
}

// The X server keeps the names its keymap was built from in a root window property: rules,
// model, layout, variant and options, each ended by a NUL.
bool NamesFromServer(Names& names, std::string& error) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        error = "no X display to take this computer's layout from (give one by name)";
        return false;
    }
    // True asks for the atom only if it already exists. When it does not, data stays null, the
    // loop below does not run, and the empty layout is reported as the error.
    const Atom property = XInternAtom(display, "_XKB_RULES_NAMES", True);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (property != None) {
        // The length is counted in 32-bit units, so at most 4096 bytes are read.
        XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1024, False, XA_STRING,
                           &type, &format, &count, &after, &data);
    }
    // The order of these pointers must match the order of the strings in the property.
    std::array<std::string*, 5> fields{&names.rules, &names.model, &names.layout, &names.variant,
                                       &names.options};
    std::size_t field = 0;
    // Each NUL closes one field, even an empty one, so an empty variant does not shift the options
    // into its place. With "evdev" first, the NUL at index 5 closes the rules and the model starts
    // at 6.
    for (unsigned long i = 0, start = 0; data && i < count && field < fields.size(); ++i) {
        if (data[i] == 0) {
            fields[field++]->assign(reinterpret_cast<char*>(data) + start, i - start);
            start = i + 1;
        }
    }
    XkbStateRec state{};
    // If the state cannot be read, the group stays 0, the first layout of the list.
    if (XkbGetState(display, XkbUseCoreKbd, &state) == Success) {
        names.group = state.group;
    }
    if (data) {
        XFree(data);
    }
    XCloseDisplay(display);
    if (names.layout.empty()) {
        error = "the X server does not say which layout it uses";
        return false;
    }
    return true;
}

// The reverse of NamesFromText for a single layout. Lists are joined as they stand: "us,br" with
// ",intl" gives "us,br(,intl)".
std::string Describe(const Names& names) {
    return names.variant.empty() ? names.layout : names.layout + "(" + names.variant + ")";
}

// Compose sequences by the locale, as the X input method and the toolkits take them.
ComposeTable LoadCompose(xkb_context* context) {
    // The first value that is set and not empty wins, in the order LC_ALL, LC_CTYPE, LANG; an
    // empty variable counts as unset.
    const char* locale = std::getenv("LC_ALL");
    for (const char* name : {"LC_CTYPE", "LANG"}) {
        if (!locale || !*locale) {
            locale = std::getenv(name);
        }
    }
    if (!locale || !*locale) {
        locale = "C";
    }
    ComposeTable table(
        xkb_compose_table_new_from_locale(context, locale, XKB_COMPOSE_COMPILE_NO_FLAGS));
    // A locale without Compose data falls back to the US English table. The result can still be
    // null, and the layout then works without composing.
    if (!table) {
        table.reset(xkb_compose_table_new_from_locale(context, "en_US.UTF-8",
                                                      XKB_COMPOSE_COMPILE_NO_FLAGS));
    }
    return table;
}

// Keeps the compiled keymap and Compose table for its lifetime, but no typing state: Texts makes
// that anew for each call, so neither a held modifier nor a pending dead key passes from one call
// to the next.
class XkbLayout final : public KeyboardLayout {
public:
    XkbLayout(Context c, Keymap k, ComposeTable t, std::string n, xkb_layout_index_t g)
        : context(std::move(c)), keymap(std::move(k)), compose(std::move(t)), name(std::move(n)),
          group(g) {}

    std::string Name() const override { return name; }

    std::vector<std::string> Texts(const std::vector<PressedKey>& presses) override {
        State state(xkb_state_new(keymap.get()));
        // The group goes in as the locked layout, the last argument, so it stays in force while
        // the modifiers go down and up.
        xkb_state_update_mask(state.get(), 0, 0, 0, 0, 0, group);
        ComposeState composing(
            compose ? xkb_compose_state_new(compose.get(), XKB_COMPOSE_STATE_NO_FLAGS) : nullptr);
        std::vector<std::string> texts;
        for (const PressedKey& press : presses) {
            texts.push_back(TextOf(press, state.get(), composing.get()));
        }
        return texts;
    }

private:
    static void Key(xkb_state* state, std::uint8_t code, bool down) {
        xkb_state_update_key(state, code, down ? XKB_KEY_DOWN : XKB_KEY_UP);
    }

    static std::string Utf8(xkb_state* state, std::uint8_t code) {
        std::array<char, 64> buffer{};
        xkb_state_key_get_utf8(state, code, buffer.data(), buffer.size());
        return buffer.data();
    }

    // Plays one press as a keyboard would: modifiers down, text read, key down and up, modifiers
    // up. The state and the Compose state are shared by the presses of one Texts call, which is
    // how a dead key reaches the press after it.
    static std::string TextOf(const PressedKey& press, xkb_state* state,
                              xkb_compose_state* compose) {
        if (press.ctrl) {
            Key(state, KeyPosition::LeftControl, true);
        }
        if (press.shift) {
            Key(state, KeyPosition::LeftShift, true);
        }
        // Read before the key itself goes down, so the press cannot change its own text. With Ctrl
        // held the library returns the control character, such as 0x02 for B.
        std::string text = Utf8(state, press.keycode);
        if (compose) {
            // Only the pressed key is fed, not the Shift or Ctrl around it.
            xkb_compose_state_feed(compose, xkb_state_key_get_one_sym(state, press.keycode));
            switch (xkb_compose_state_get_status(compose)) {
            // A dead key has no text yet, and a press that breaks a sequence is swallowed with it.
            // A dead acute gives "" and a following e gives "é"; a partner the table does not pair
            // with it gives "" as well.
            case XKB_COMPOSE_COMPOSING:
            case XKB_COMPOSE_CANCELLED:
                text.clear();
                break;
            case XKB_COMPOSE_COMPOSED: {
                std::array<char, 64> buffer{};
                xkb_compose_state_get_utf8(compose, buffer.data(), buffer.size());
                text = buffer.data();
                xkb_compose_state_reset(compose);
                break;
            }
            case XKB_COMPOSE_NOTHING:
                break;
            }
            // Returns to the start of the table, so that the next press is read on its own.
            if (xkb_compose_state_get_status(compose) == XKB_COMPOSE_CANCELLED) {
                xkb_compose_state_reset(compose);
            }
        }
        // The state must see the key too: a lock key among the presses then affects those after
        // it.
        Key(state, press.keycode, true);
        Key(state, press.keycode, false);
        if (press.shift) {
            Key(state, KeyPosition::LeftShift, false);
        }
        if (press.ctrl) {
            Key(state, KeyPosition::LeftControl, false);
        }
        return text;
    }

    Context context;
    Keymap keymap;
    // May be null; dead keys are then not composed.
    ComposeTable compose;
    std::string name;
    // Already checked against the number of layouts in the keymap.
    xkb_layout_index_t group;
};

} // namespace

// Takes the names from the server or the text, compiles them into a keymap, then adds the Compose
// table. A missing keymap is an error, a missing Compose table is not. On an early return the
// smart pointers release what was made so far.
OpenedLayout OpenKeyboardLayout(const std::string& name) {
    Names names;
    std::string error;
    if (name.empty()) {
        if (!NamesFromServer(names, error)) {
            return {nullptr, error};
        }
    } else {
        names = NamesFromText(name);
    }
    Context context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!context) {
        return {nullptr, "the keyboard layout data cannot be read"};
    }
    // Keeps the library's own messages about an unknown layout quiet; the caller gets the error
    // text instead.
    xkb_context_set_log_level(context.get(), XKB_LOG_LEVEL_CRITICAL);
    // Holds pointers into names, which must stay unchanged until the keymap is compiled.
    const xkb_rule_names rules{names.rules.c_str(), names.model.c_str(), names.layout.c_str(),
                               names.variant.c_str(), names.options.c_str()};
    Keymap keymap(xkb_keymap_new_from_names(context.get(), &rules, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) {
        return {nullptr, "no keyboard layout " + Describe(names) + " in this system's layout data"};
    }
    ComposeTable compose = LoadCompose(context.get());
    const xkb_layout_index_t groups = xkb_keymap_num_layouts(keymap.get());
    // The server's group may lie beyond what the keymap holds: group 1 with a single layout
    // becomes 0.
    const xkb_layout_index_t group = names.group < groups ? names.group : 0;
    std::string described = name.empty() ? Describe(names) : name;
    return {std::make_unique<XkbLayout>(std::move(context), std::move(keymap), std::move(compose),
                                        std::move(described), group),
            {}};
}

} // namespace kardiv
