// Help documents opened with the system's program for them. Paths are as the window names them
// (".\..\manuais\Manual_Kardiv.pdf"), relative to the current directory. Results follow the
// Windows shell's convention on every platform, so the window tells the same failures apart:
// 32 or more opened, 2 file not found, 3 path not found, anything else below 32 another failure.
#pragma once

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

} // namespace kardiv
