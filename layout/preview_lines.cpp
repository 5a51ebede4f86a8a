/*
 * Lays a preview out as aligned text lines and splits typed card text into tracks. Each character
 * is first made visible by ShownText, then all three lines grow by the same number of columns, so
 * the marks stay under their characters.
 */
#include "preview_lines.h"

#include "delimiter_notation.h"

#include <algorithm>

namespace kardiv {
namespace {

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "ç" is two bytes but one
// column.
std::size_t Columns(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The width must not be below the cell's columns, or the unsigned subtraction wraps; LinesOf
// passes the larger of both cells.
void Pad(std::string& line, std::string_view cell, std::size_t width) {
    line += cell;
    line.append(width - Columns(cell), ' ');
}

} // namespace

std::string ShownText(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b == '\r') {
            shown += "<ENTER>";
        } else if (b > 0 && b < ControlNames.size() - 1) {
            shown += "<" + std::string(ControlNames[b]) + ">";
        } else if (b == 0x7F) {
            shown += "<DEL>";
        } else {
            shown += c;
        }
    }
    return shown;
}

PreviewLines LinesOf(const LayoutPreview& preview) {
    PreviewLines lines;
    for (const PreviewCharacter& c : preview.characters) {
        const std::string meant = ShownText(c.meant);
        const std::string received = ShownText(c.received);
        // At least one column: "<ENTER>" against nothing gives seven blanks and seven marks.
        const std::size_t width = std::max({Columns(meant), Columns(received), std::size_t{1}});
        Pad(lines.meant, meant, width);
        Pad(lines.received, received, width);
        lines.marks.append(width, c.Differs() ? '^' : ' ');
    }
    for (std::string* line : {&lines.meant, &lines.received, &lines.marks}) {
        // On a line of blanks find_last_not_of gives npos, and npos + 1 is 0, so the whole line is
        // erased.
        line->erase(line->find_last_not_of(' ') + 1);
    }
    return lines;
}

CardTracks CardFromText(std::string_view text) {
    CardTracks card;
    if (text.find_first_of("%;") != 0) {
        card[0] = std::string(text);
        return card;
    }
    std::size_t track = 0;
    while (!text.empty() && track < card.size()) {
        const std::size_t end = text.find('?');
        // The "?" stays with its track. ";1?;2?" fills tracks 2 and 3, and whatever follows the
        // third track is dropped.
        const std::string_view part = text.substr(0, end == std::string_view::npos ? end : end + 1);
        // Track 1 alone starts with "%"; a card without it begins at track 2.
        if (track == 0 && part.front() != '%') {
            ++track;
        }
        card[track++] = std::string(part);
        text.remove_prefix(part.size());
    }
    return card;
}

} // namespace kardiv
