#include "window_fonts.h"

#include <cmath>

namespace kardiv {
namespace {

const char* const StandInFace = "DejaVu Sans Condensed";
// The design's default face at 9 points on a 96 dpi screen.
constexpr int DefaultPixels = 12;
// The design's bold labels (16 and 19 px) are as wide at this share of their height in the
// stand-in: "%[trilha 1]?" then ends before the end-delimiter fields, "Monitor VCP Ativado"
// before the Interface KBD frame.
constexpr double LabelScale = 0.8;

} // namespace

QFont WindowFont() {
    QFont font(StandInFace);
    font.setPixelSize(DefaultPixels);
    return font;
}

QFont ControlFont(const Font& font) {
    QFont f = WindowFont();
    if (font.heightPx > 0) {
        f.setPixelSize(static_cast<int>(std::lround(font.heightPx * LabelScale)));
    }
    f.setBold(font.bold);
    f.setStrikeOut(font.strikeOut);
    return f;
}

} // namespace kardiv
