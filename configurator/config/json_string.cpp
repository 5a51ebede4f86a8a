#include "json_string.h"

#include "text_chars.h"

#include <cstdio>

namespace kardiv {
namespace {

bool ValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = CharLength(text, i);
        if (length == 1 && static_cast<unsigned char>(text[i]) > 0x7F) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string Escaped(unsigned char c) {
    char text[7];
    std::snprintf(text, sizeof text, "\\u%04X", c);
    return text;
}

} // namespace

std::string JsonString(std::string_view text) {
    const bool utf8 = ValidUtf8(text);
    std::string out = "\"";
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c < 0x20 || (c > 0x7F && !utf8) ? Escaped(c) : std::string(1, ch);
        }
    }
    return out + "\"";
}

} // namespace kardiv
