#include "window_fonts.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <cmath>
#include <cstdio>
#include <map>

namespace kardiv {
namespace {

const char* const StandInFace = "DejaVu Sans Condensed";
// The design's default face at 9 points on a 96 dpi screen.
constexpr int DefaultPixels = 12;
// The design's bold labels (16 and 19 px) are as wide at this share of their height in the
// stand-in: "%[trilha 1]?" then ends before the end-delimiter fields, "Monitor VCP Ativado"
// before the Interface KBD frame.
constexpr double LabelScale = 0.8;
// The window's tightest captions, and their width per pixel of height in the stand-in (its
// advances grow in step with the height). Another face is drawn no wider than that.
const char* const Sample = "ENTER Desconectado %[trilha 1]? Força Maiúsculo ^A..^B";
constexpr double SampleAdvance = 26.26;

QFont Face(const QString& family, int pixels) {
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

// The largest height up to pixels at which family draws the sample no wider than the stand-in
// does at pixels.
int FittingPixels(const QString& family, int pixels) {
    const QString sample = QString::fromUtf8(Sample);
    int fitting = pixels;
    while (fitting > 1 && QFontMetricsF(Face(family, fitting)).horizontalAdvance(sample) >
                              SampleAdvance * pixels) {
        --fitting;
    }
    return fitting;
}

struct DrawnFace {
    QString family;
    bool standIn = true;
};

// What fontconfig gives for the stand-in, asked once: the fonts do not change while the window
// runs, and the window is told once.
const DrawnFace& Drawn() {
    static const DrawnFace drawn = [] {
        const QString family = QFontInfo(Face(StandInFace, DefaultPixels)).family();
        if (family.compare(StandInFace, Qt::CaseInsensitive) == 0) {
            return DrawnFace{family, true};
        }
        std::fprintf(stderr,
                     "Kardiv: the font %s is not installed (Debian's fonts-dejavu-extra); the "
                     "window draws with %s at %d px in place of %d so that its captions fit\n",
                     StandInFace, family.toUtf8().constData(), FittingPixels(family, DefaultPixels),
                     DefaultPixels);
        return DrawnFace{family, false};
    }();
    return drawn;
}

QFont DrawnFont(int standInPixels) {
    const DrawnFace& drawn = Drawn();
    if (drawn.standIn) {
        return Face(drawn.family, standInPixels);
    }
    static std::map<int, int> fitting;
    auto [it, added] = fitting.emplace(standInPixels, 0);
    if (added) {
        it->second = FittingPixels(drawn.family, standInPixels);
    }
    return Face(drawn.family, it->second);
}

} // namespace

QFont WindowFont() {
    return DrawnFont(DefaultPixels);
}

QFont ControlFont(const Font& font) {
    QFont f =
        DrawnFont(font.heightPx > 0 ? static_cast<int>(std::lround(font.heightPx * LabelScale))
                                    : DefaultPixels);
    f.setBold(font.bold);
    f.setStrikeOut(font.strikeOut);
    return f;
}

} // namespace kardiv
