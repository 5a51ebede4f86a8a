// The faces the window draws with. The design's bold labels are laid out for a face every Windows
// has; where it is missing (Wine ships none of it) GDI substitutes a wider face and the track
// captions ran into the end-delimiter fields. There the first present face of a short list of
// narrower stand-ins draws them instead, at the share of the design's height at which it is as
// wide. The system's dialog face gets the same treatment at its own height. The window test
// measures every caption with the font its control really has.
#pragma once

#include <string>
#include <string_view>
#include <windows.h>

namespace kardiv {

struct ChosenFace {
    std::wstring face;
    int heightPx = 0;
};

// The face and pixel height that draw text of designFace at designHeightPx on this system.
ChosenFace ChooseFace(std::wstring_view designFace, int designHeightPx);

// The system's face for the controls without a font of their own, at its height: where GDI only
// substitutes another face for it (Wine's dialog face, drawn in a wide one), the first stand-in.
LOGFONTW ControlsFace(const LOGFONTW& systemFace);

// True when GDI draws the face itself rather than a substitute.
bool FacePresent(std::wstring_view face);

} // namespace kardiv
