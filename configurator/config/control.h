// A control of the main window as the engine sees it: what a front end needs to draw it and what
// the configuration rules read and change. No toolkit behind it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kardiv {

enum class ControlKind {
    Window,
    GroupBox,
    Label,
    CheckBox,
    RadioButton,
    Edit,
    SpeedButton,
    ComboBox,
    Picture,
    Menu,
    MenuItem,
    Timer,
    FileDialog,
};

inline constexpr std::uint32_t Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
}
inline constexpr std::uint32_t Black = Rgb(0, 0, 0);
inline constexpr std::uint32_t Red = Rgb(255, 0, 0);

struct Font {
    std::string family; // empty: the front end's default font
    int heightPx = 0;   // 0: the default size
    bool bold = false;
    bool strikeOut = false;
    std::uint32_t color = Black;
};

struct Control {
    std::string name;
    ControlKind kind = ControlKind::Label;
    std::string parent; // empty for the window itself and the main menu
    int left = 0;
    int top = 0;
    int width = 0; // 0 with a label or a check box: as wide as its caption
    int height = 0;
    std::string caption; // "\r\n" breaks a button's caption; "&" marks a menu's access key
    std::string hint;
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    Font font;
    std::string shortcut;           // menu items: "F1", "F2"
    std::vector<std::string> items; // combo box entries
    int itemIndex = -1;             // combo box selection
    int intervalMs = 0;             // timers; enabled says whether it runs
    std::string filter;             // file dialogs
    // Runs when the check mark of a check box, radio button or menu item changes, when a
    // speed button, an edit or a menu item is clicked, or when a running timer ticks.
    std::function<void()> handler;
};

// The controls of one window by name, in creation order. Addresses stay valid for the set's life.
class ControlSet {
public:
    Control& Add(Control control);
    Control& operator[](std::string_view name);
    const Control& operator[](std::string_view name) const;
    Control* Find(std::string_view name);
    const Control* Find(std::string_view name) const;
    const std::vector<Control*>& InOrder() const { return order_; }

    // Writing a check mark from code has the user's effect: when the state really changes the
    // control's handler runs. Checking a radio button unchecks the other radio buttons of its
    // parent, and each one that changes runs its handler, the newly checked one last.
    void SetChecked(Control& control, bool checked);

private:
    std::map<std::string, Control, std::less<>> controls_;
    std::vector<Control*> order_;
};

// The text every front end shows for the control: its caption, except that an edit names the
// raw bytes a read-back may have put into it ("<C7>"), which no toolkit would show alike.
std::string DisplayText(const Control& control);

// The selected entry of a combo box, empty without one.
std::string SelectedText(const Control& comboBox);
// Selects an entry by its text from code (no handler runs); false when the list lacks it.
bool SelectText(Control& comboBox, std::string_view text);

} // namespace kardiv
