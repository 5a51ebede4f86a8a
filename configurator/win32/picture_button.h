// The swap button: a push button showing a picture, drawn by the window itself. The system's own
// picture button shows a disabled picture as a flat grey square (it stamps every pixel that is
// not the light background as one colour); the window draws the picture greyed instead, as the
// design's disabled speed buttons look.
#pragma once

#include <windows.h>

namespace kardiv {

// A copy of the picture with its ink faded to grey over the background colour; nullptr when the
// picture cannot be read.
HBITMAP GreyedPicture(HBITMAP picture, COLORREF background);

// Draws the button of a WM_DRAWITEM: its frame, pressed or not, the picture centred at the
// window's scale (dpi; greyed where the button is disabled) and the focus frame.
void DrawPictureButton(const DRAWITEMSTRUCT& item, HBITMAP picture, HBITMAP greyed, int dpi);

} // namespace kardiv
