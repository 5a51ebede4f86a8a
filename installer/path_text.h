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
// True when a relative entry climbs above the folder it is joined to.
bool LeavesFolder(std::string_view entry);

} // namespace kardiv
