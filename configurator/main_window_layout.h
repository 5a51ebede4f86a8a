// The main window as designed, before its set-up runs: every control with its place, caption,
// hint and start state. Behaviour is wired by ConfigForm and the window model.
#pragma once

#include "config_form.h"
#include "control.h"

#include <array>
#include <string_view>

namespace kardiv {

inline constexpr std::string_view MainWindowName = "F_VRN418";
inline constexpr int DesignWindowWidth = 449;
inline constexpr int NormalWindowWidth = 456;
inline constexpr int NormalWindowHeight = 324;
inline constexpr int MonitorWindowHeight = 440;
inline constexpr std::uint32_t WindowColour = Rgb(205, 205, 205);

// The menu bar's share of the window's outer height in the numbers above: a front end whose
// menu bar is higher or lower makes the window so much higher or lower.
inline constexpr int MenuBarShare = 20;
// Where a group box's children start: this far inside its frame, and this far below its caption.
inline constexpr int GroupInsetLeft = 2;
inline constexpr int GroupInsetTop = 2;
// The model's photos, stacked over every other control in this order (the last on top): the
// photo slides over the settings as the monitor widens the window.
inline constexpr std::array<std::string_view, 2> PhotosOnTop = {"I_VRK652", "I_VRN418"};

inline constexpr std::array<std::string_view, 5> MonitorLineNames = {
    "L_L1Read", "L_L2Read", "L_L3Read", "L_L4Read", "L_L5Read"};

// The two choices of an interface group, as their radio buttons show them.
struct InterfaceChoice {
    std::string_view caption;
    std::string_view hint;
};
inline constexpr InterfaceChoice VcpChoice{"USB VCP", "Dados são enviados como COM Virtual"};
inline constexpr InterfaceChoice HidChoice{"USB HID", "Dados são enviados como Teclado HID"};
inline constexpr std::string_view KeyboardGroupCaption = "Interface KBD";

// Adds the window and all its controls, menus, dialogs and timers, parents before children.
void CreateMainWindowLayout(ControlSet& controls);

} // namespace kardiv
