// Whether every caption of the window shows whole, measured with the font each control really
// draws with (the one it answers WM_GETFONT with) against the room its control has in the design:
// inside its group, clear of the frame and of every visible neighbour.
#pragma once

#include "main_form.h"

#include <string>
#include <vector>

namespace kardiv {

// One line per caption that does not fit, naming the control and what it runs into.
std::vector<std::string> CaptionMisfits(const MainForm& form);

} // namespace kardiv
