#pragma once

#include "install_script.h"

#include <optional>
#include <string>
#include <string_view>

namespace kardiv {

// One entry of an exec section: a question line (or a "-" label), a program word and,
// for a "*" word, its parameter line.
struct ExecEntry {
    std::string question;
    bool asks = true;
    std::string word;
    std::string parameters;
};

// Which exec section this Windows reads: "[exec", "[execXP" or "[execW7", "R_" for an
// uninstall, closed by "64]" on 64-bit Windows.
std::string ExecSectionHeader(int osIndex, bool is64BitWindows, bool uninstalling);

// Reads the question line; nullopt when the section ends there.
std::optional<ExecEntry> ReadExecQuestion(InstallScript& script);
// Reads the program word and its parameters into entry; false when the section ends there.
bool ReadExecProgram(InstallScript& script, ExecEntry& entry);

// The program the shell is asked to start for a program word.
std::string ExecProgramPath(std::string_view word, std::string_view workingFolder);

} // namespace kardiv
