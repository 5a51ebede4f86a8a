// The long options a text names: every "--" followed by a letter, up to the first character
// that is neither a letter nor a dash.
#pragma once

#include <cctype>
#include <set>
#include <string>
#include <string_view>

namespace kardiv {

inline std::set<std::string> OptionsIn(std::string_view text) {
    std::set<std::string> found;
    for (std::size_t at = text.find("--"); at != std::string_view::npos;
         at = text.find("--", at + 2)) {
        if (at + 2 >= text.size() || !std::islower(static_cast<unsigned char>(text[at + 2])) ||
            (at > 0 && text[at - 1] == '-')) {
            continue;
        }
        std::size_t end = at + 2;
        while (end < text.size() &&
               (std::islower(static_cast<unsigned char>(text[end])) || text[end] == '-')) {
            ++end;
        }
        found.emplace(text.substr(at, end - at));
    }
    return found;
}

} // namespace kardiv
