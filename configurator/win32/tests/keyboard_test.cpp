// The window from the keyboard alone: real key presses through the system's input queue, with the
// window in the foreground, as a user makes them.
#include "wide_text.h"
#include "window_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kardiv {
namespace {

class Win32KeyboardTest : public Win32WindowFixture, public ::testing::Test {
protected:
    Win32KeyboardTest() {
        SetForegroundWindow(form.Handle());
        // The speed buttons are enabled half a second after start.
        PumpUntil(&form, [&] { return IsWindowEnabled(Child("SB_Read")) != FALSE; });
    }

    void Key(WORD key, bool shift = false) { EXPECT_TRUE(TypeKey(key, shift)); }

    bool Checked(std::string_view name) const {
        return SendMessageW(Child(name), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }

    void Focus(std::string_view name) {
        SetFocus(Child(name));
        ASSERT_EQ(Focused(), name);
    }
};

// Tab goes through the focusable controls as the form shows them: group by group, a radio group
// at its checked button, the delimiter fields row by row, then Programa and Le, and round again;
// Shift+Tab the same way back. Under a fixed preset over HID the global fields are hidden and the
// standard delimiters' box is locked.
TEST_F(Win32KeyboardTest, TabAndShiftTabFollowTheFormsOrder) {
    PickEntry("CB_Deli", L"Enter");
    ASSERT_FALSE(form.Model().Config().UserDelimiterMode);
    const std::vector<std::string> order = {
        "SB_Swap", "C_Ta",       "C_Tb",    "C_Tc",    "C_SendError", "C_Capital",
        "CB_Deli", "RB_KDV_HID", "E_DiT11", "E_DiT12", "E_DfT11",     "E_DfT12",
        "E_DiT21", "E_DiT22",    "E_DfT21", "E_DfT22", "E_DiT31",     "E_DiT32",
        "E_DfT31", "E_DfT32",    "SB_Prog", "SB_Read"};
    Focus(order.front());
    std::vector<std::string> forward{Focused()};
    for (std::size_t i = 0; i < order.size(); ++i) {
        Key(VK_TAB);
        forward.push_back(Focused());
    }
    std::vector<std::string> expected = order;
    expected.push_back(order.front());
    EXPECT_EQ(forward, expected);

    std::vector<std::string> back{Focused()};
    for (std::size_t i = 0; i < order.size(); ++i) {
        Key(VK_TAB, true);
        back.push_back(Focused());
    }
    EXPECT_EQ(back, std::vector<std::string>(expected.rbegin(), expected.rend()));
}

// The arrows move between the two buttons of the interface group, round at its ends, and check
// the button they reach; Tab then enters the group at the newly checked one.
TEST_F(Win32KeyboardTest, ArrowsMoveWithinTheRadioGroup) {
    const struct {
        WORD key;
        const char* focused;
    } steps[] = {{VK_UP, "RB_KDV_VCP"},
                 {VK_UP, "RB_KDV_HID"},
                 {VK_DOWN, "RB_KDV_VCP"},
                 {VK_RIGHT, "RB_KDV_HID"},
                 {VK_LEFT, "RB_KDV_VCP"}};
    Focus("RB_KDV_HID");
    for (const auto& step : steps) {
        SCOPED_TRACE(step.focused);
        Key(step.key);
        EXPECT_EQ(Focused(), step.focused);
        EXPECT_TRUE(Checked(step.focused));
        EXPECT_TRUE(form.Model().Controls()[step.focused].checked);
    }
    EXPECT_FALSE(Checked("RB_KDV_HID"));
    Focus("CB_Deli");
    Key(VK_TAB);
    EXPECT_EQ(Focused(), "RB_KDV_VCP");
}

// With user delimiters over HID (the start's preset) the field captures Tab, Shift+Tab and Enter
// as keys and keeps the focus, entered from either side; in VCP mode, where nothing is captured,
// Tab moves on.
TEST_F(Win32KeyboardTest, DelimiterFieldInUserModeKeepsTabAsItsKey) {
    ASSERT_TRUE(form.Model().Config().UserDelimiterMode);
    const struct {
        WORD key;
        bool shift;
        const wchar_t* captured;
    } keys[] = {{VK_TAB, false, L"TAB"},
                {'A', false, L"A"},
                {VK_TAB, true, L"TAB"},
                {VK_RETURN, false, L"ENTER"}};
    const struct {
        const char* from;
        bool back;
        const char* field;
    } entries[] = {{"RB_KDV_HID", false, "E_DiG1"}, {"SB_Prog", true, "E_DfG2"}};
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.field);
        Focus(entry.from);
        Key(VK_TAB, entry.back);
        ASSERT_EQ(Focused(), entry.field);
        EXPECT_EQ(Text(entry.field), L"") << "moving in is no key press";
        for (const auto& k : keys) {
            SCOPED_TRACE(Utf8(k.captured));
            Key(k.key, k.shift);
            EXPECT_EQ(Text(entry.field), k.captured);
            EXPECT_EQ(Focused(), entry.field);
        }
        // Esc, which capture ignores, leaves the field the way Tab would, the key kept.
        Key(VK_ESCAPE, entry.back);
        EXPECT_EQ(Focused(), entry.back ? "E_DfG1" : "E_DiG2");
        EXPECT_EQ(Text(entry.field), L"ENTER");
    }

    Click("RB_KDV_VCP");
    ASSERT_TRUE(form.Model().Controls()["RB_KDV_VCP"].checked);
    Focus("E_DiT11");
    Key(VK_TAB);
    EXPECT_EQ(Focused(), "E_DfT11") << "the second start field is hidden in VCP mode";
}

// Programa and Le are reached with Tab and Shift+Tab and pressed with Space or Enter; with no
// reader each press ends at once, as a click there does. The button the exchange disabled has
// the focus again once it is enabled, so that the keyboard goes on from it: pressed again, then
// Tab and Shift+Tab as before.
TEST_F(Win32KeyboardTest, ProgramaAndLePressedFromTheKeyboard) {
    const struct {
        bool back;
        const char* button;
        WORD key;
    } presses[] = {{true, "SB_Prog", VK_SPACE}, {false, "SB_Read", VK_RETURN}};
    Focus("SB_Read");
    for (const auto& press : presses) {
        SCOPED_TRACE(press.button);
        Key(VK_TAB, press.back);
        ASSERT_EQ(Focused(), press.button);
        Screenshot(form, std::string("win32-keyboard-") + press.button);
        for (const char* time : {"first", "again"}) {
            SCOPED_TRACE(time);
            form.Model().LastExchange = TF_VRN418::ExchangeOutcome::None;
            Key(press.key);
            EXPECT_EQ(form.Model().LastExchange, TF_VRN418::ExchangeOutcome::NoPort);
            // The buttons are disabled for the exchange's length and come back with the timer.
            ASSERT_TRUE(
                PumpUntil(&form, [&] { return IsWindowEnabled(Child(press.button)) != FALSE; }));
            EXPECT_EQ(Focused(), press.button);
        }
    }
    Key(VK_TAB);
    EXPECT_EQ(Focused(), "SB_Swap");
    Key(VK_TAB, true);
    EXPECT_EQ(Focused(), "SB_Read");
}

} // namespace
} // namespace kardiv
