#pragma once

#include <string>
#include <string_view>

namespace kardiv {

// Windows path texts as the installer handles them: backslash-separated, ANSI, compared
// case-insensitively where Windows does.
std::string FileNamePart(std::string_view path);
std::string FolderPart(std::string_view path); // without the trailing backslash
std::string ChangeExtension(std::string_view path, std::string_view ext);
std::string UpperAscii(std::string_view text);
bool ContainsNoCase(std::string_view text, std::string_view part);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool EndsWithNoCase(std::string_view text, std::string_view end);
// Backslashes only, "." and ".." resolved, doubled and trailing separators dropped (a drive's
// root keeps its backslash): the form in which two paths can be compared as texts.
std::string NormalisePath(std::string_view path);
// True when path names something strictly inside folder, both taken normalised.
bool LiesInside(std::string_view path, std::string_view folder);

} // namespace kardiv
