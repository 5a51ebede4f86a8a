// The scale of the monitor a window is on. The program declares itself aware of each monitor's
// scale, so Windows does not stretch its picture: the windows size their fonts and controls
// themselves, and again when they move to a monitor of another scale. The calls that tell a
// window's own scale came with Windows 10 and are looked up when first needed; on older systems
// every monitor has the system's scale, which they fall back to.
#pragma once

#include <windows.h>

namespace kardiv {

// The scale the design's pixels are given in.
inline constexpr int DesignDpi = 96;

// design pixels at dpi, rounded to the nearest device pixel.
inline int ScaleToDpi(int designPixels, int dpi) {
    return MulDiv(designPixels, dpi, DesignDpi);
}

// The scale of the monitor that holds most of the window (the system's where unknown).
int WindowDpi(HWND window);

// The system's scale: the one the system's metrics and its message font are given in.
int SystemDpi();

// Widens a client rectangle to the window's outer one at dpi (frame, caption, menu bar).
void AdjustFrameForDpi(RECT& frame, DWORD style, bool menu, DWORD extendedStyle, int dpi);

// The system's message font at dpi.
LOGFONTW MessageFaceForDpi(int dpi);

} // namespace kardiv
