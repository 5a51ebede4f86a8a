#include "exec_section.h"

#include "exec_entry.h"
#include "localized_dialog.h"
#include "path_text.h"

namespace kardiv {

namespace {
bool Confirmed(InstallSession& session, const ExecEntry& entry) {
    if (!entry.asks) {
        return true;
    }
    return LocalizedDialog(session.dialogs, Question::Exec, "***ATENÇÂO***\r\n" + entry.question,
                           entry.question, DialogKind::Confirmation,
                           {Answer::Yes, Answer::No}) == Answer::Yes;
}

void Run(InstallSession& session, const ExecEntry& entry, bool uninstalling) {
    auto program = ExecProgramPath(entry.word, session.workingFolder);
    if (RunProgram(session, program, entry.parameters, "", true)) {
        return;
    }
    auto text = "Erro executando " + FileNamePart(program);
    if (!uninstalling) {
        throw InstallError{text};
    }
    session.uninstallReport.push_back(text);
}
} // namespace

bool RunProgram(InstallSession& session, const std::string& file, const std::string& parameters,
                const std::string& directory, bool wait) {
    return session.platform.StartProgram(file, "\"" + parameters + "\"", directory, wait);
}

void RunExecSection(InstallSession& session, bool uninstalling) {
    auto& script = session.script;
    if (!script.FindSection(
            ExecSectionHeader(session.osIndex, session.is64BitWindows, uninstalling))) {
        return;
    }
    do {
        auto entry = ReadExecQuestion(script);
        if (!entry || !Confirmed(session, *entry)) {
            return;
        }
        session.platform.SetHourglass(true);
        if (!ReadExecProgram(script, *entry)) {
            return;
        }
        Run(session, *entry, uninstalling);
    } while (!script.AtEnd());
}

} // namespace kardiv
