#include "console_services.h"

#include <ostream>

namespace kardiv {

void ConsoleServices::ShowMessage(std::string_view text) { messages_ << text << '\n' << std::flush; }

int ConsoleServices::TextWidth(std::string_view caption) const {
    // One column per character; "&&" is one ampersand on screen.
    int width = 0;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        const auto c = static_cast<unsigned char>(caption[i]);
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
