#include "text_chars.h"

#include <cstdint>

namespace kardiv {
namespace {

bool InRange(std::string_view text, std::size_t pos, std::uint8_t low, std::uint8_t high) {
    if (pos >= text.size()) {
        return false;
    }
    auto b = static_cast<std::uint8_t>(text[pos]);
    return b >= low && b <= high;
}

// Well-formed sequences only: no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t SequenceLength(std::string_view text, std::size_t pos) {
    auto lead = static_cast<std::uint8_t>(text[pos]);
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 1;
    }
    if (!InRange(text, pos + 1, low, high)) {
        return 1;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!InRange(text, pos + i, 0x80, 0xBF)) {
            return 1;
        }
    }
    return length;
}

bool IsTrimmed(char c) {
    return static_cast<std::uint8_t>(c) < 0x21;
}

} // namespace

std::size_t CharLength(std::string_view text, std::size_t pos) {
    return pos < text.size() ? SequenceLength(text, pos) : 0;
}

std::size_t CharsToBytes(std::string_view text, std::size_t pos, std::size_t count,
                         CharLengthFn length) {
    std::size_t end = pos;
    for (std::size_t i = 0; i < count && end < text.size(); ++i) {
        end += length(text, end);
    }
    return end - pos;
}

std::string_view CharSlice(std::string_view text, std::size_t start, std::size_t count,
                           CharLengthFn length) {
    std::size_t from = CharsToBytes(text, 0, start, length);
    return text.substr(from, CharsToBytes(text, from, count, length));
}

std::string_view TrimControls(std::string_view text) {
    while (!text.empty() && IsTrimmed(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsTrimmed(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string UpperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

} // namespace kardiv
