#include "connection_text.h"

#include <cctype>

namespace kardiv {
namespace {

bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// libpq's keywords are made of lower-case letters and underscores; upper case is taken too, so
// that a mistyped keyword is refused as a connection text rather than made a file name.
bool IsKeywordChar(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool StartsKeywordPair(std::string_view word) {
    std::size_t at = 0;
    while (at < word.size() && IsKeywordChar(word[at])) {
        ++at;
    }
    if (at == 0) {
        return false;
    }
    while (at < word.size() && IsSpace(word[at])) {
        ++at;
    }
    return at < word.size() && word[at] == '=';
}

} // namespace

bool ReadsAsConnectionText(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && IsSpace(text[at])) {
        ++at;
    }
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("postgresql://") || rest.starts_with("postgres://")) {
        return true;
    }
    for (; at < text.size(); ++at) {
        if ((at == 0 || IsSpace(text[at - 1])) && StartsKeywordPair(text.substr(at))) {
            return true;
        }
    }
    return false;
}

} // namespace kardiv
