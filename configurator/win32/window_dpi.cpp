#include "window_dpi.h"

#include "system_library_win32.h"

namespace kardiv {
namespace {

using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiCall = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

// Looked up once: the library is the system's own and stays loaded.
template <class Call> Call User32(const char* name) {
    return SystemFunctionAs<Call>(L"user32.dll", name);
}

} // namespace

int SystemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : DesignDpi;
}

int WindowDpi(HWND window) {
    static const auto forWindow = User32<GetDpiForWindowCall>("GetDpiForWindow");
    const UINT dpi = forWindow != nullptr && window != nullptr ? forWindow(window) : 0;
    return dpi > 0 ? static_cast<int>(dpi) : SystemDpi();
}

void AdjustFrameForDpi(RECT& frame, DWORD style, bool menu, DWORD extendedStyle, int dpi) {
    static const auto forDpi = User32<AdjustWindowRectExForDpiCall>("AdjustWindowRectExForDpi");
    if (forDpi == nullptr || !forDpi(&frame, style, menu, extendedStyle, static_cast<UINT>(dpi))) {
        AdjustWindowRectEx(&frame, style, menu, extendedStyle);
    }
}

LOGFONTW MessageFaceForDpi(int dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    // The metrics are the system scale's; a height in points keeps its size on every monitor.
    LOGFONTW face = metrics.lfMessageFont;
    face.lfHeight = MulDiv(face.lfHeight, dpi, SystemDpi());
    return face;
}

} // namespace kardiv
