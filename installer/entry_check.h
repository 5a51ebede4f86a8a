#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kardiv {

// The longest path that the Windows file, shell and link calls of the installer take
// (260 characters with the closing NUL). Longer paths are refused before they reach them.
constexpr std::size_t kMaxPathLength = 259;

// True when an entry names exactly one file: no wildcard anywhere and a file name that is
// neither empty nor made of dots and blanks only ("." and ".." included). The shell's delete
// expands wildcards and takes "." or an empty name for the whole folder.
bool NamesOneFile(std::string_view entry);

// True when a package name can be a folder name and a registry key name: something in it, no
// path separator, no "..", no character Windows reserves and not a device name.
bool IsUsablePackageName(std::string_view name);

// The start of a text that may be very long, for a message that has to fit on the screen.
std::string Abridged(std::string_view text);

} // namespace kardiv
