// The program's icon as its window classes take it: the large one and the small one of the
// title bar, both from the icon resource. Given the small one, a class keeps it; left without,
// each class registered has the system copy one from the resource again, which under Wine is a
// couple of milliseconds each for the start-up's three classes.
#pragma once

#include <windows.h>

namespace kardiv {

// Sets hIcon and hIconSm of a class of this instance (windowClass.hInstance).
void SetProgramIcons(WNDCLASSEXW& windowClass);

} // namespace kardiv
