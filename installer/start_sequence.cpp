#include "start_sequence.h"

#include "entry_check.h"
#include "install_run.h"
#include "localized_dialog.h"
#include "os_version.h"
#include "path_text.h"
#include "uninstall_run.h"

namespace kardiv {

namespace {
const char* const kScriptProblem = "Problemas no arquivo install.ini";

bool AskYesNo(InstallSession& session, Question question, const std::string& text) {
    auto answer = LocalizedDialog(session.dialogs, question, text, session.packageName,
                                  DialogKind::Confirmation, {Answer::Yes, Answer::No});
    return answer != Answer::No;
}

void Detect(InstallSession& session) {
    auto& platform = session.platform;
    session.windowsFolder = platform.WindowsFolder();
    session.systemFolder = platform.SystemFolder();
    session.nativeSystemFolder = platform.NativeSystemFolder();
    session.osIndex = GetOperatingSystem(platform);
    auto is64 = platform.Is64BitWindows();
    // An empty optional means the query itself failed, which is not the same as a 32-bit answer;
    // the run ends before any script is read.
    if (!is64) {
        session.dialogs.PlainMessage("Invalid handle");
        throw ProgramEnd{ExitCode::Failed};
    }
    session.is64BitWindows = *is64;
    platform.ShowLabel("Detectado " + OsName(session.osIndex) + (*is64 ? "-64" : "-32"));
}

// A run that went through can still hold a program that failed or asks for a restart: the
// last message is where the technician looks, so it says so.
ExitCode FinalMessage(InstallSession& session, const std::string& mode) {
    // Lowest rank first: failed programs replace this code below, and a restart replaces it only
    // while it is still Success.
    auto code = session.uninstallReport.empty() ? ExitCode::Success : ExitCode::RemovalsFailed;
    std::string text = "Fim da " + mode;
    if (!session.programFailures.empty()) {
        text = mode + " terminada com erros:";
        for (const auto& failure : session.programFailures) {
            text += "\r\n" + failure;
        }
        code = ExitCode::ProgramFailed;
    }
    if (session.restartNeeded) {
        // Both mode texts begin with an ASCII capital.
        auto lower = mode;
        // Shifts one ASCII letter, "Instalação" to "instalação"; the accented bytes further on are
        // not touched.
        lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
        text += "\r\nReinicie o computador para concluir a " + lower + ".";
        if (code == ExitCode::Success) {
            code = ExitCode::RestartNeeded;
        }
    }
    session.dialogs.PlainMessage(text);
    return code;
}

// Two runs side by side would each take the other's uninstall entry and system files for their
// own, and a run that fails would undo them. The hand-over copy waits for the instance that
// started it, which ends as soon as the copy runs.
bool ClaimTheMachine(InstallSession& session) {
    constexpr unsigned kHandOverWait = 10000;
    bool handedOver = EqualsNoCase(session.workingFolder, kHandOverFolder);
    if (session.platform.ClaimRunLock(handedOver ? kHandOverWait : 0)) {
        return true;
    }
    session.dialogs.PlainMessage("Outra instalação ou desinstalação está em andamento: aguarde o "
                                 "fim dela e comece esta de novo.\r\nAbortando...");
    return false;
}

ExitCode StartSequence(InstallSession& session, const std::vector<std::string>& arguments,
                       const std::string& passOn) {
    SetProgress(session, 0);
    session.workingFolder = session.platform.ProgramFolder();
    if (!ClaimTheMachine(session)) {
        return ExitCode::Aborted;
    }
    std::string mode = "Instalação";
    bool uninstalling = false;
    // A relative folder or one with a trailing backslash would name another folder once the
    // copy has changed directory, or put the report inside the folder it removes.
    auto folder = arguments.empty() || arguments[0].empty()
                      ? std::string()
                      : NormalisePath(session.platform.FullPath(arguments[0]));
    if (!folder.empty() && session.platform.DirectoryExists(folder)) {
        mode = "Desinstalação";
        HandOver(session, folder, passOn);
        uninstalling = true;
    }
    session.platform.Pause(100);
    if (!RunScript(session, uninstalling)) {
        session.dialogs.PlainMessage("Falha 3 na " + mode);
        return session.declined ? ExitCode::Declined : ExitCode::Failed;
    }
    return FinalMessage(session, mode);
}
} // namespace

void SetProgress(InstallSession& session, int percent) {
    session.platform.ShowProgress(percent,
                                  "Instalação TAVO V2.4 -" + std::to_string(percent) + "%");
}

bool LoadInstallScript(InstallSession& session) {
    auto path = session.workingFolder + "\\install.ini";
    if (!session.platform.FileExists(path)) {
        // Not a failure: RunScript then does no work and still returns true.
        return false;
    }
    auto bytes = session.platform.ReadWholeFile(path);
    if (!bytes) {
        // A script that is there but cannot be read must not pass for "nothing to do".
        throw InstallError{kScriptProblem};
    }
    session.script = InstallScript(*bytes);
    return true;
}

void ConfirmRun(InstallSession& session, bool uninstalling) {
    auto& script = session.script;
    if (!script.FindSection("[Install]")) {
        throw InstallError{kScriptProblem};
    }
    // Depends on the FindSection call above, which puts the reading position at the "[Install]"
    // section.
    session.packageName = script.NextLine();
    // The name becomes a folder, a registry key and the report file's name: "..\\x" or an
    // empty name would put them elsewhere.
    if (!IsUsablePackageName(session.packageName)) {
        throw InstallError{std::string(kScriptProblem) + ": nome de pacote inválido \"" +
                           Abridged(session.packageName) + "\""};
    }
    if (!uninstalling) {
        if (!AskYesNo(session, Question::Install, "Instala " + session.packageName + " ?")) {
            // Passes by the handler in RunScript, so refusing an install shows no abort message,
            // whereas refusing an uninstall does.
            throw ProgramEnd{ExitCode::Declined};
        }
        return;
    }
    // Tested before the question, so the user is not asked about an uninstall that cannot go
    // ahead.
    if (!script.FindSection("[InstDir]")) {
        throw InstallError{kScriptProblem};
    }
    if (!AskYesNo(session, Question::Uninstall, "Desinstala " + session.packageName + " ?")) {
        // Must be set before the throw: RunScript reduces the error to false, and this flag alone
        // makes StartSequence return Declined instead of Failed.
        session.declined = true;
        throw InstallError{"Abortando desinstalação"};
    }
}

bool RunScript(InstallSession& session, bool uninstalling) {
    session.overwriteAll = false;
    bool ok = true;
    session.platform.ChangeDirectory(session.workingFolder);
    try {
        if (LoadInstallScript(session)) {
            ConfirmRun(session, uninstalling);
            if (uninstalling) {
                UninstallRun(session);
            } else {
                InstallRun(session);
            }
        }
    } catch (const InstallError& error) {
        session.dialogs.PlainMessage("Abortando instalação " + error.text);
        ok = false;
    }
    // Reached after success and after an InstallError alike, so even a failed run ends at 100%. A
    // ProgramEnd skips these lines, which is why Timer1Timer empties the script itself.
    session.script = InstallScript();
    SetProgress(session, 100);
    return ok;
}

ExitCode Timer1Timer(InstallSession& session, const std::vector<std::string>& arguments,
                     const std::string& passOn) {
    try {
        // Inside the try block because a failed detection also ends in a ProgramEnd.
        Detect(session);
        return StartSequence(session, arguments, passOn);
    } catch (const ProgramEnd& end) {
        session.script = InstallScript();
        return end.code;
    }
}

} // namespace kardiv
