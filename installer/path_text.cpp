/*
 * Works on path texts alone and never asks the file system, so the paths need not exist. The
 * comparisons go through UpperAscii, and LiesInside first brings both sides to the form
 * NormalisePath gives.
 */
#include "path_text.h"

#include <algorithm>
#include <vector>

namespace kardiv {

namespace {
bool IsSlash(char c) {
    return c == '\\' || c == '/';
}

// The colon counts for file names only: "C:setup.exe" has the name "setup.exe", but FolderPart
// finds no folder in it.
bool IsSeparator(char c) {
    return c == '\\' || c == '/' || c == ':';
}
} // namespace

std::string FileNamePart(std::string_view path) {
    auto pos = std::find_if(path.rbegin(), path.rend(), IsSeparator);
    // The base of a reverse iterator is the position after the separator found, or the start of
    // the path when there is none.
    return std::string(pos.base(), path.end());
}

std::string FolderPart(std::string_view path) {
    auto pos = path.find_last_of("\\/");
    return pos == std::string_view::npos ? std::string() : std::string(path.substr(0, pos));
}

std::string ChangeExtension(std::string_view path, std::string_view ext) {
    auto name = FileNamePart(path);
    // The dot is sought in the name alone, so "C:\v1.2\setup" with ".ini" becomes
    // "C:\v1.2\setup.ini". The new extension brings its own dot.
    auto dot = name.rfind('.');
    auto stem = dot == std::string::npos ? name : name.substr(0, dot);
    return std::string(path.substr(0, path.size() - FileNamePart(path).size())) + stem +
           std::string(ext);
}

// Only a to z change; accented ANSI letters keep their bytes and so compare case-sensitively.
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

bool EndsWithNoCase(std::string_view text, std::string_view end) {
    // The length test comes first because the subtraction would wrap around for a shorter text.
    return text.size() >= end.size() && EqualsNoCase(text.substr(text.size() - end.size()), end);
}

std::string NormalisePath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto end = std::min(path.find_first_of("\\/", start), path.size());
        auto part = path.substr(start, end - start);
        if (part == "..") {
            // A drive (the first part) is never climbed above.
            if (parts.size() > 1) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    // A network path keeps the two backslashes that open it.
    bool network = path.size() > 1 && IsSlash(path[0]) && IsSlash(path[1]);
    std::string out = network ? "\\\\" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        out.append(i == 0 ? "" : "\\").append(parts[i]);
    }
    // "C:" alone would mean the drive's current directory, so the root gets its backslash back.
    if (parts.size() == 1 && out.ends_with(':')) {
        out += '\\';
    }
    return out;
}

bool LiesInside(std::string_view path, std::string_view folder) {
    auto inner = UpperAscii(NormalisePath(path));
    auto outer = UpperAscii(NormalisePath(folder));
    if (!outer.ends_with('\\')) {
        // The closing backslash keeps "C:\App2" from counting as inside "C:\App"; the folder
        // itself is shorter than this text and fails the size test.
        outer += '\\';
    }
    return inner.size() > outer.size() && inner.starts_with(outer);
}

} // namespace kardiv
