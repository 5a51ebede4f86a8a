/*
 * Reads an exec section one entry at a time and works out its header and program paths. The
 * script's read position carries the state, so the question must be read before the program word.
 * An empty text or one with a "[" anywhere ends the section.
 */
#include "exec_entry.h"

namespace kardiv {

namespace {
bool EndsSection(const std::string& text) {
    return text.empty() || text.find('[') != std::string::npos;
}
} // namespace

std::string ExecSectionHeader(int osIndex, bool is64BitWindows, bool uninstalling) {
    std::string header = uninstalling ? "[R_exec" : "[exec";
    // Index 5 on 64-bit Windows in an uninstall gives "[R_execXP64]"; 0 to 2 add no system suffix,
    // and anything outside 0 to 7 gets "W7".
    if (osIndex >= 3 && osIndex <= 7) {
        header += "XP";
    } else if (osIndex < 0 || osIndex > 2) {
        header += "W7";
    }
    return header + (is64BitWindows ? "64]" : "]");
}

std::optional<ExecEntry> ReadExecQuestion(InstallScript& script) {
    ExecEntry entry;
    entry.question = script.NextLine();
    if (EndsSection(entry.question)) {
        return std::nullopt;
    }
    entry.asks = entry.question[0] != '-';
    return entry;
}

bool ReadExecProgram(InstallScript& script, ExecEntry& entry) {
    entry.word = script.NextWord();
    if (EndsSection(entry.word)) {
        return false;
    }
    // Only a "*" word takes the next line as parameters; after other words that line is left for
    // the next question.
    if (entry.word[0] == '*') {
        entry.parameters = script.NextLine();
        if (entry.parameters.find('[') != std::string::npos) {
            entry.parameters.clear();
        }
    }
    return true;
}

std::string ExecProgramPath(std::string_view word, std::string_view workingFolder) {
    if (!word.empty() && word[0] == '*') {
        return std::string(word.substr(1));
    }
    if (word.find(':') != std::string_view::npos) {
        return std::string(word);
    }
    return std::string(workingFolder) + std::string(word);
}

} // namespace kardiv
