/*
 * Walks the exec section for this Windows and runs its programs in script order. Each entry passes
 * from question to program word to start, and the exit code is then sorted into the session. A
 * program that cannot start stops an install by throwing, while an uninstall notes it and goes on.
 */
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

constexpr unsigned long kRestartNeeded = 3010; // ERROR_SUCCESS_REBOOT_REQUIRED

// A driver tool that fails only says so in its exit code; the run goes on, but its end must
// not read as a plain success.
void NoteExitCode(InstallSession& session, const std::string& program, unsigned long code,
                  bool uninstalling) {
    if (code == 0) {
        return;
    }
    // The program did its work, so this code sets the flag and is not listed as a failure, in an
    // install or an uninstall.
    if (code == kRestartNeeded) {
        session.restartNeeded = true;
        return;
    }
    auto text = FileNamePart(program) + " terminou com o código " + std::to_string(code);
    auto meaning = session.platform.ErrorText(code);
    if (!meaning.empty()) {
        text += ": " + meaning;
    }
    (uninstalling ? session.uninstallReport : session.programFailures).push_back(text);
}

void Run(InstallSession& session, const ExecEntry& entry, bool uninstalling) {
    auto program = ExecProgramPath(entry.word, session.workingFolder);
    // This tests whether the program started, not its code: an exit code of 0 still enters the
    // branch. Waiting is needed to get the real code and to keep one program from overlapping the
    // next.
    if (auto code = RunProgram(session, program, entry.parameters, "", true)) {
        NoteExitCode(session, program, *code, uninstalling);
        return;
    }
    auto text = "Erro executando " + FileNamePart(program);
    if (!uninstalling) {
        throw InstallError{text};
    }
    session.uninstallReport.push_back(text);
}
} // namespace

std::optional<unsigned long> RunProgram(InstallSession& session, const std::string& file,
                                        const std::string& parameters, const std::string& directory,
                                        bool wait) {
    // The quotes are added even around empty parameters, which are passed as a pair of quotes.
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
        // Answering No ends the whole section, so the entries after it are not offered either.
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
