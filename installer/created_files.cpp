/*
 * Keeps the list of files an install made both in the session and in the installed script, and
 * reads it back as an upper-case set for lookups that ignore case.
 */
#include "created_files.h"

#include "path_text.h"

namespace kardiv {

namespace {
const char* const kCreatedHeader = "[Criados]";
} // namespace

void RecordCreatedFile(InstallSession& session, const std::string& path) {
    session.createdFiles.push_back(path);
    // The file is rebuilt on each call from the script text, which stays unchanged here, plus the
    // full list, so the header appears once however many files are recorded.
    auto text = session.script.Text() + kCreatedHeader + "\r\n";
    for (const auto& created : session.createdFiles) {
        text += created + "\r\n";
    }
    auto script = session.installedFolder + "\\install.ini";
    // Without the record the uninstall would take every listed file for this install's own.
    if (!session.platform.WriteWholeFile(script, text)) {
        throw InstallError{"Não consegue criar " + script};
    }
}

std::optional<std::set<std::string>> CreatedFilesRecord(InstallScript& script) {
    auto lines = script.LineList(kCreatedHeader);
    if (!lines) {
        return std::nullopt;
    }
    std::set<std::string> paths;
    for (const auto& line : *lines) {
        paths.insert(UpperAscii(line));
    }
    return paths;
}

} // namespace kardiv
