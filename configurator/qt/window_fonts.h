// The faces the window draws with. The design was laid out for a Windows face that Debian does
// not ship, and the stock DejaVu Sans is wider: its captions ran into the neighbouring controls.
// DejaVu Sans Condensed (Debian's fonts-dejavu-extra, a dependency of the package) at the sizes
// below makes every caption fit the design's rectangles; the window test measures each one to
// keep it so. Where fontconfig has not got it and gives another face, that face is drawn no wider
// than DejaVu Sans Condensed would be: smaller where it is wider, and said once on stderr.
#pragma once

#include "control.h"

#include <QFont>

namespace kardiv {

// The face of every control without a font of its own.
QFont WindowFont();
// A control's font from the model: the design's face and pixel height, drawn with the stand-in.
QFont ControlFont(const Font& font);

} // namespace kardiv
