// The preview as three lines of equal columns: what the reader means, what the layout gives,
// and a mark under each character that differs. Control characters are shown by name.
#pragma once

#include "layout_preview.h"

#include <string>
#include <string_view>

namespace kardiv {

struct PreviewLines {
    std::string meant;
    std::string received;
    std::string marks; // '^' under a differing character, blanks elsewhere
};

PreviewLines LinesOf(const LayoutPreview& preview);

// "<ENTER>" for Enter, "<TAB>", "<STX>" and the like for control characters; other text as it is.
std::string ShownText(std::string_view text);

// A card as swiped, tracks behind their sentinels ("%B123^X?;456?"); a text without sentinels is
// track 1.
CardTracks CardFromText(std::string_view text);

} // namespace kardiv
