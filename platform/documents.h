// Help documents opened with the system's program for them. Paths are as the window names them
// (".\..\manuais\Manual_Kardiv.pdf"), relative to the current directory. Results follow the
// Windows shell's convention on every platform, so the window tells the same failures apart:
// 32 or more opened, 2 file not found, 3 path not found, anything else below 32 another failure.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kardiv {

inline constexpr int DocumentFileNotFound = 2;
inline constexpr int DocumentPathNotFound = 3;
inline constexpr int DocumentNoAssociation = 31;
inline constexpr int DocumentOpened = 42;

// owner: the native handle of the window the shell's own messages belong to (may be null).
int OpenDocument(const std::string& path, void* owner);

// Where the shell has no answer of its own: a missing file or folder gets the shell's result for
// it, and open() runs only for a file that is there.
int DocumentOpenResult(const std::string& localPath, const std::function<bool()>& open);
// The window's path on a file system with forward slashes.
std::string SlashedPath(std::string_view path);

// Where a relative document path is looked for on Linux, first found first: from the current
// directory as the window names it; from the program's own folder, which in a build tree is where
// the manual is built beside; in the package's documents folder (share/doc/kardiv beside the
// program's bin folder). A desktop menu starts the program in the home folder, so the window's
// path alone would never find an installed manual. None there: the path as given, so the failure
// names what the window asked for.
std::string LocateDocument(const std::string& localPath, const std::filesystem::path& programDir);

} // namespace kardiv
