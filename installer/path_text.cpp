#include "path_text.h"

#include <algorithm>

namespace kardiv {

namespace {
bool IsSeparator(char c) {
    return c == '\\' || c == '/' || c == ':';
}
} // namespace

std::string FileNamePart(std::string_view path) {
    auto pos = std::find_if(path.rbegin(), path.rend(), IsSeparator);
    return std::string(pos.base(), path.end());
}

std::string FolderPart(std::string_view path) {
    auto pos = path.find_last_of("\\/");
    return pos == std::string_view::npos ? std::string() : std::string(path.substr(0, pos));
}

std::string ChangeExtension(std::string_view path, std::string_view ext) {
    auto name = FileNamePart(path);
    auto dot = name.rfind('.');
    auto stem = dot == std::string::npos ? name : name.substr(0, dot);
    return std::string(path.substr(0, path.size() - FileNamePart(path).size())) + stem +
           std::string(ext);
}

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (auto& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
    return UpperAscii(text).find(UpperAscii(part)) != std::string::npos;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return UpperAscii(a) == UpperAscii(b);
}

bool LeavesFolder(std::string_view entry) {
    int depth = 0;
    std::size_t start = 0;
    while (start <= entry.size()) {
        auto end = entry.find_first_of("\\/", start);
        if (end == std::string_view::npos) {
            end = entry.size();
        }
        auto part = entry.substr(start, end - start);
        if (part == "..") {
            if (--depth < 0) {
                return true;
            }
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return entry.find(':') != std::string_view::npos;
}

} // namespace kardiv
