// The reader information window F_Info and the About window F_Sobre, shown modally over the main
// window: it is disabled while they are open, so a second copy's restore request reaches them.
#pragma once

#include "U_Info.h"
#include "U_Sobre.h"

#include <windows.h>

namespace kardiv {

bool RegisterInfoWindowClasses(HINSTANCE instance);
void ShowInfoWindowModal(HWND owner, const TF_Info& info);
void ShowAboutWindowModal(HWND owner, const TF_Sobre& about);

} // namespace kardiv
