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
inline constexpr int DocumentAccessDenied = 5;
inline constexpr int DocumentAssociationIncomplete = 27;
inline constexpr int DocumentNoAssociation = 31;
inline constexpr int DocumentOpened = 42;

// The shell's result, and the path the document was looked for at: the one a missing document's
// box names. The Windows shell takes the window's path as it is; the Linux opener looks in the
// folders of LocateDocument and names the absolute path where the document belongs.
struct DocumentOpening {
    int result = 0;
    std::string path;
};

// owner: the native handle of the window the shell's own messages belong to (may be null).
// On Linux the desktop's opener, xdg-open, ends with its own statuses, which become the shell's:
// 0 opened; 2, the file gone meanwhile, file not found; 3, no program for the file on this
// desktop, no association (31); 5, the file not readable, access denied (5); any other end (its
// program failed, it was refused or killed) an incomplete association (27). Some desktops let the
// opener run for the viewer's whole life, so an opener still running after a short wait counts as
// opened.
DocumentOpening OpenDocument(const std::string& path, void* owner);

// Where the shell has no answer of its own: a missing file or folder gets the shell's result for
// it, and open() runs, giving the result, only for a file that is there.
int DocumentOpenResult(const std::string& localPath, const std::function<int()>& open);
// The window's path on a file system with forward slashes.
std::string SlashedPath(std::string_view path);

// Where a relative document path is looked for on Linux, first found first: from the current
// directory as the window names it; from the program's own folder, which in a build tree is where
// the manual is built beside; in the package's documents folder (share/doc/kardiv beside the
// program's bin folder). A desktop menu starts the program in the home folder, so the window's
// path alone would never find an installed manual. Found: its absolute path. None there: the
// absolute path where this program's own layout puts it, so the failure names where the document
// belongs: the package's documents folder for a program in a bin folder (installed), else the
// place beside the program's folder (a build tree). An absolute path is taken as it is.
std::string LocateDocument(const std::string& localPath, const std::filesystem::path& programDir);

} // namespace kardiv
