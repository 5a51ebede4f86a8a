// The faces the window draws with. The design's bold labels are laid out for a face every Windows
// has; where it is missing (Wine ships none of it) GDI substitutes a wider face and the track
// captions ran into the end-delimiter fields. There the first present face of a short list of
// narrower stand-ins draws them instead, at the share of the design's height at which it is as
// wide. The system's dialog face gets the same treatment at its own height. Whatever face a
// control then has (the design's, a stand-in, GDI's substitute, or a system face wider than the
// one the design was laid out in, as faces differ between versions of Windows), it is measured,
// and drawn smaller where it would not fit the design's rooms. The window test measures every
// caption with the font its control really has.
#pragma once

#include "control.h"

#include <windows.h>

namespace kardiv {

// The face of the controls without a font of their own, from the system's message face at dpi.
LOGFONTW ControlsFace(const LOGFONTW& systemFace, int dpi);

// A control's face at dpi: the controls' face with the design's face, height, weight and
// strike-out where the control has them.
LOGFONTW ControlFace(const LOGFONTW& controlsFace, const Font& font, int dpi);

} // namespace kardiv
