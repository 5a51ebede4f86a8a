#pragma once

#include "installer_platform.h"

#include <windows.h>

namespace kardiv {

// A modal message dialog with any set of buttons and their own captions, which the
// system's message box cannot give ("Sim p/&Todos", yes-no-abort). Closing it answers Cancel.
Answer ShowQuestionDialog(HWND owner, const DialogSpec& dialog);

} // namespace kardiv
