/*
 * Covers how a check mark spreads through a set of controls, how a combo box is chosen by text and
 * how a caption is shown. The check-mark tests add controls to a ControlSet, hang a handler on the
 * reference Add returns, then call SetChecked and judge by the handlers that ran. The text tests
 * need no set: they call free functions on a single control built by Make.
 */
#include "control.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kardiv {
namespace {

Control Make(const char* name, ControlKind kind, const char* parent = "", bool checked = false) {
    Control c;
    c.name = name;
    c.kind = kind;
    c.parent = parent;
    c.checked = checked;
    return c;
}

TEST(ControlSet, HandlerRunsOnlyWhenTheCheckMarkChanges) {
    ControlSet set;
    int runs = 0;
    Control& box = set.Add(Make("C_DLP", ControlKind::CheckBox));
    box.handler = [&] { ++runs; };
    set.SetChecked(box, false);
    EXPECT_EQ(runs, 0);
    set.SetChecked(box, true);
    set.SetChecked(box, true);
    EXPECT_EQ(runs, 1);
}

TEST(ControlSet, CheckingARadioButtonUnchecksItsSiblingsAndRunsEachChangedHandler) {
    ControlSet set;
    std::vector<std::string> log;
    auto radio = [&](const char* name, const char* parent, bool checked) -> Control& {
        Control& c = set.Add(Make(name, ControlKind::RadioButton, parent, checked));
        // The handler keeps a reference to the control inside the set, so that reference has to
        // stay valid while later controls are added.
        c.handler = [&log, &c] { log.push_back(c.name + (c.checked ? "+" : "-")); };
        return c;
    };
    Control& vcp = radio("RB_KDV_VCP", "GB_KDV", true);
    Control& hid = radio("RB_KDV_HID", "GB_KDV", false);
    Control& other = radio("RB_KBD_HID", "GB_KBD", true);
    set.SetChecked(hid, true);
    // The sibling is unchecked and reported before the chosen button, and each handler already
    // sees its control's new state. RB_KBD_HID is missing from the log because its parent is
    // GB_KBD.
    EXPECT_EQ(log, (std::vector<std::string>{"RB_KDV_VCP-", "RB_KDV_HID+"}));
    EXPECT_FALSE(vcp.checked);
    EXPECT_TRUE(other.checked);
}

TEST(ControlSet, ComboBoxSelectionByText) {
    Control combo = Make("CB_Deli", ControlKind::ComboBox);
    combo.items = {"_", "CR"};
    EXPECT_EQ(SelectedText(combo), "");
    EXPECT_TRUE(SelectText(combo, "CR"));
    EXPECT_EQ(SelectedText(combo), "CR");
    // A text that is not among the items is refused and leaves the earlier choice in place.
    EXPECT_FALSE(SelectText(combo, "LF"));
    EXPECT_EQ(SelectedText(combo), "CR");
}

// A raw byte a read-back left in a field shows by its name; the same bytes elsewhere are text
// (a button's "\r\n" breaks its caption, a label shows a file's name as it is).
TEST(DisplayText, OnlyAFieldNamesItsRawBytes) {
    const struct {
        ControlKind kind;
        std::string caption;
        std::string shown;
    } cases[] = {
        {ControlKind::Edit, "\xC7", "<C7>"},
        {ControlKind::Edit, "A\x01\xFF", "A<01><FF>"},
        {ControlKind::Edit, "\xC3\x87 ENTER", "\xC3\x87 ENTER"}, // a programmed cedilla
        {ControlKind::Edit, "", ""},
        {ControlKind::SpeedButton, "Programa\r\n   VRN-418", "Programa\r\n   VRN-418"},
        {ControlKind::Label, "script \xC7.tvk", "script \xC7.tvk"},
    };
    for (const auto& c : cases) {
        Control control = Make("X", c.kind);
        control.caption = c.caption;
        EXPECT_EQ(DisplayText(control), c.shown) << c.caption;
    }
}

} // namespace
} // namespace kardiv
