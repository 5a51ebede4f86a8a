#include "picture_button.h"

#include "window_dpi.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kardiv {
namespace {

// The grey a disabled picture's ink fades to.
constexpr int GreyInk = 0x90;

int Ink(int value, int background) {
    return std::abs(value - background);
}

} // namespace

// The caller owns the returned bitmap and must free it with DeleteObject; the source picture is
// left unchanged.
HBITMAP GreyedPicture(HBITMAP picture, COLORREF background) {
    BITMAP size{};
    if (picture == nullptr || GetObjectW(picture, sizeof size, &size) == 0) {
        return nullptr;
    }
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = size.bmWidth;
    // Reading and creating share this format, so the rows match and the final copy needs no
    // flipping. At 32 bits a pixel they have no padding either.
    format.bmiHeader.biHeight = -size.bmHeight; // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<RGBQUAD> pixels(static_cast<std::size_t>(size.bmWidth) * size.bmHeight);
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, picture, 0, static_cast<UINT>(size.bmHeight), pixels.data(),
                               &format, DIB_RGB_COLORS);
    void* bits = nullptr;
    HBITMAP greyed = rows == size.bmHeight
                         ? CreateDIBSection(screen, &format, DIB_RGB_COLORS, &bits, nullptr, 0)
                         : nullptr;
    ReleaseDC(nullptr, screen);
    if (greyed == nullptr) {
        return nullptr;
    }
    const int r = GetRValue(background);
    const int g = GetGValue(background);
    const int b = GetBValue(background);
    for (RGBQUAD& p : pixels) {
        // How far a pixel stands out from the background decides how grey it turns.
        const int ink =
            std::min(255, std::max({Ink(p.rgbRed, r), Ink(p.rgbGreen, g), Ink(p.rgbBlue, b)}) * 2);
        // Moves a background channel towards GreyInk by ink/255. Over 240, a pixel of 200 has ink
        // 80 and becomes 240 - 30 = 210; black reaches the full 144.
        auto fade = [&](int from) {
            return static_cast<BYTE>(from + (GreyInk - from) * ink / 255);
        };
        p = RGBQUAD{fade(b), fade(g), fade(r), 0};
    }
    std::copy(pixels.begin(), pixels.end(), static_cast<RGBQUAD*>(bits));
    return greyed;
}

void DrawPictureButton(const DRAWITEMSTRUCT& item, HBITMAP picture, HBITMAP greyed, int dpi) {
    HDC dc = item.hDC;
    RECT frame = item.rcItem;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    DrawFrameControl(dc, &frame, DFC_BUTTON,
                     DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (pressed ? DFCS_PUSHED : 0));
    HBITMAP shown = disabled && greyed != nullptr ? greyed : picture;
    BITMAP size{};
    if (shown != nullptr && GetObjectW(shown, sizeof size, &size) != 0) {
        // The picture is drawn for the design's scale; the button grows with the window's.
        const int width = MulDiv(size.bmWidth, dpi, DesignDpi);
        const int height = MulDiv(size.bmHeight, dpi, DesignDpi);
        const int shift = pressed ? MulDiv(1, dpi, DesignDpi) : 0;
        const int left = (item.rcItem.left + item.rcItem.right - width) / 2 + shift;
        const int top = (item.rcItem.top + item.rcItem.bottom - height) / 2 + shift;
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, shown);
        // Averaged, not every other pixel doubled: the arrows' curves stay smooth.
        const int mode = SetStretchBltMode(dc, HALFTONE);
        POINT origin{};
        SetBrushOrgEx(dc, 0, 0, &origin);
        StretchBlt(dc, left, top, width, height, source, 0, 0, size.bmWidth, size.bmHeight,
                   SRCCOPY);
        SetBrushOrgEx(dc, origin.x, origin.y, nullptr);
        SetStretchBltMode(dc, mode);
        SelectObject(source, old);
        DeleteDC(source);
    }
    if ((item.itemState & ODS_FOCUS) != 0 && !disabled) {
        InflateRect(&frame, -1, -1);
        DrawFocusRect(dc, &frame);
    }
}

} // namespace kardiv
