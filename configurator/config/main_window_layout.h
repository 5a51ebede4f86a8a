// The main window as designed, before its set-up runs: every control with its place, caption,
// hint and start state. Behaviour is wired by ConfigForm and the window model.
#pragma once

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

// The sixteen delimiter fields in the order a captured key looks for the focused one.
inline constexpr std::array<std::string_view, 16> DelimiterFieldNames = {
    "E_DiG1",  "E_DiG2",  "E_DfG1",  "E_DfG2",  "E_DiT11", "E_DiT12", "E_DfT11", "E_DfT12",
    "E_DiT21", "E_DiT22", "E_DfT21", "E_DfT22", "E_DiT31", "E_DiT32", "E_DfT31", "E_DfT32"};

inline constexpr std::array<std::string_view, 5> MonitorLineNames = {
    "L_L1Read", "L_L2Read", "L_L3Read", "L_L4Read", "L_L5Read"};

// Adds the window and all its controls, menus, dialogs and timers, parents before children.
void CreateMainWindowLayout(ControlSet& controls);

} // namespace kardiv
