#include "script_escape.h"

#include "byte_names.h"
#include "text_chars.h"

#include <cstdint>

namespace kardiv {
namespace {

bool IsAsciiLetter(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) {
        return false;
    }
    const char c = text[pos];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

std::string EscapeScriptText(std::string_view text, bool first) {
    std::string written;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = CharLength(text, pos);
        const char c = text[pos];
        const bool atEdge = pos == 0 || pos + length == text.size();
        // A "<" that would read as a byte name is named itself, and so is an "&" before a letter:
        // the loader finds directives anywhere in a line, "&MAC" inside a text included.
        const bool named = IsRawByte(text, pos) || (c == ' ' && (first || atEdge)) ||
                           ByteNameAt(text, pos).length > 0 ||
                           (c == '&' && IsAsciiLetter(text, pos + 1));
        if (named) {
            written += ByteName(static_cast<std::uint8_t>(c));
        } else {
            written += text.substr(pos, length);
        }
        pos += length;
    }
    return written;
}

std::string UnescapeScriptText(std::string_view text) {
    std::string read;
    for (std::size_t pos = 0; pos < text.size();) {
        const NamedByte named = ByteNameAt(text, pos);
        if (named.length > 0) {
            read += static_cast<char>(named.byte);
            pos += named.length;
        } else {
            read += text[pos++];
        }
    }
    return read;
}

std::size_t ScriptCharLength(std::string_view text, std::size_t pos) {
    const NamedByte named = ByteNameAt(text, pos);
    return named.length > 0 ? named.length : CharLength(text, pos);
}

} // namespace kardiv
