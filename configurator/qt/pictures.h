// The window's pictures, built into the program: "I_VRN418", "I_VRK652", "I_EUA", "I_MAC",
// "SB_Swap" and "icon".
#pragma once

#include <QPixmap>

namespace kardiv {

QPixmap Picture(const char* name);

} // namespace kardiv
