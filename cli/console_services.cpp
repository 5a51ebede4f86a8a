/*
 * Writes message text to a stream line by line and estimates caption widths by counting
 * characters.
 */
#include "console_services.h"

#include <ostream>

namespace kardiv {

void ConsoleServices::ShowMessage(std::string_view text) {
    // A message box may hold several lines; each becomes a line of its own.
    while (!text.empty()) {
        const auto end = text.find_first_of("\r\n");
        messages_ << text.substr(0, end) << '\n';
        // The rest begins at the break, so the loop below drops a run of them whole: "a\r\n\r\nb"
        // gives two lines and no blank one.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end);
        while (!text.empty() && (text.front() == '\r' || text.front() == '\n')) {
            text.remove_prefix(1);
        }
    }
    messages_ << std::flush;
}

int FixedFontTextWidth(std::string_view caption) {
    int width = 0;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        const auto c = static_cast<unsigned char>(caption[i]);
        // UTF-8 continuation bytes take no column: a two-byte "é" counts once, 7 pixels.
        if ((c & 0xC0) == 0x80) {
            continue;
        }
        if (c == '&' && i + 1 < caption.size() && caption[i + 1] == '&') {
            ++i;
        }
        ++width;
    }
    return 7 * width;
}

} // namespace kardiv
