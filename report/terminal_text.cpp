#include "terminal_text.h"

#include "byte_names.h"

#include <cstdint>

namespace kardiv {

std::string TerminalText(std::string_view text) {
    const std::string named = DelimiterDisplayText(text);
    std::string shown;
    for (std::size_t pos = 0; pos < named.size(); ++pos) {
        const auto next = pos + 1 < named.size() ? static_cast<std::uint8_t>(named[pos + 1]) : 0;
        // Every byte left above 0x7F is part of a well-formed character: C2 80 to C2 9F are C1.
        if (named[pos] == '\xC2' && next >= 0x80 && next <= 0x9F) {
            shown += ByteName(next);
            ++pos;
        } else {
            shown += named[pos];
        }
    }
    return shown;
}

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        count += (static_cast<std::uint8_t>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

} // namespace kardiv
