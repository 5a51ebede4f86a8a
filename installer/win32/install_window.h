#pragma once

#include <functional>
#include <string>
#include <vector>
#include <windows.h>

namespace kardiv {

constexpr int kLabelId = 101;
constexpr int kProgressBarId = 102;

// TF_Install: the detected Windows, the progress bar and the one-shot Timer1 that runs the
// whole installer. onTick returns the program's exit code.
HWND CreateInstallWindow(HINSTANCE instance, std::function<int()> onTick);
// True once the user closed the window while the run was busy.
bool InstallWindowClosing();
// The font of the installer's windows, "MS Sans Serif" of 8 points.
HFONT InstallerFont();

// TF_Uninstall: the report, shown modally until OK or close.
void ShowUninstallReport(HWND owner, const std::vector<std::string>& lines);

} // namespace kardiv
