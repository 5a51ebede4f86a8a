// Reading and writing .tvk files. A script is a few hundred bytes; anything far larger is not one.
#pragma once

#include "notice.h"
#include "script_text.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace kardiv {

inline constexpr std::size_t MaxScriptFileSize = 1 << 20;

struct ScriptFileRead {
    std::optional<ScriptLines> lines; // nothing when the file could not be read
    Notice error;                     // why, when there are no lines
};

// The file a UTF-8 path names. The window and the command line hand paths on as UTF-8; a narrow
// path on Windows would be read in the system's code page, which misses a folder like
// "Configuração" on most systems.
std::filesystem::path PathFromUtf8(const std::string& utf8);

ScriptFileRead ReadScriptFile(const std::string& path);
// Writes the lines with CR LF ends, replacing the file; false with error set when it cannot.
bool WriteScriptFile(const std::string& path, const ScriptLines& lines, Notice& error);

} // namespace kardiv
