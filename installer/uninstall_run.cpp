#include "uninstall_run.h"

#include "created_files.h"
#include "entry_check.h"
#include "exec_section.h"
#include "file_copy.h"
#include "install_run.h"
#include "path_text.h"
#include "shortcuts.h"

namespace kardiv {

const char* const kHandOverFolder = "C:\\WINDOWS\\Temp";

namespace {
void FailHandOver(InstallSession& session, const std::string& step) {
    session.dialogs.PlainMessage(step + " na Desinstalação");
    throw ProgramEnd{ExitCode::Failed};
}

void StartCopy(InstallSession& session, const std::string& argument, const std::string& passOn) {
    auto copy = std::string(kHandOverFolder) + "\\install.exe";
    bool copied = false;
    try {
        copied =
            CopyOneFile(session, session.workingFolder + "\\install.exe", kHandOverFolder, true);
    } catch (const InstallError& error) {
        // An old copy still in use: say so instead of leaving an idle window behind.
        session.dialogs.PlainMessage(error.text);
    }
    if (copied) {
        if (session.platform.StartProgram(copy, "\"" + argument + "\"" + passOn, "", false)) {
            throw ProgramEnd{ExitCode::Success};
        }
        session.platform.DeleteAtReboot(copy);
    }
    FailHandOver(session, "Falha 1");
}

void RemoveFiles(InstallSession& session, const char* header, const std::string& folder,
                 const std::string& failure) {
    auto created = CreatedFilesRecord(session.script);
    auto entries = session.script.EntryList(header);
    for (const auto& entry : entries.value_or(std::vector<std::string>{})) {
        auto name = FileNamePart(entry);
        auto path = folder + "\\" + name;
        // Files that were there before this install belong to the system or to others.
        if (created && !created->count(UpperAscii(path))) {
            continue;
        }
        if (!RemovesOneFile(session, entry, path) || !DeleteSilently(session, path)) {
            session.uninstallReport.push_back(failure + Abridged(name));
        }
    }
}

void RemoveInstalledFolder(InstallSession& session) {
    // The current directory would keep the folder from being removed.
    session.platform.ChangeDirectory(FolderPart(session.installedFolder));
    if (!session.platform.ShellDelete(session.installedFolder, true)) {
        session.uninstallReport.push_back("Nao foi possivel remover " + session.installedFolder);
    }
}

void ReportStep(InstallSession& session) {
    session.platform.SetHourglass(false);
    if (!session.uninstallReport.empty()) {
        auto path = ReportFilePath(session);
        std::string text;
        for (const auto& line : session.uninstallReport) {
            text += line + "\r\n";
        }
        auto lines = session.uninstallReport;
        if (session.platform.WriteWholeFile(path, text)) {
            lines.push_back("   ***Relatorio gravado em:***");
        } else {
            lines.push_back("   ***Relatorio não pôde ser gravado em:***");
        }
        lines.push_back("   " + path);
        session.dialogs.ShowReport(lines);
    }
    SetProgress(session, 90);
}

void RemovePackage(InstallSession& session) {
    session.platform.SetHourglass(true);
    session.installedFolder = session.workingFolder;
    SetProgress(session, 10);
    RemoveFiles(session, "[Fonts]", session.windowsFolder + "\\Fonts",
                "Não foi possivel remover [Fonts] ");
    SetProgress(session, 20);
    RemoveFiles(session, "[system32]", session.systemFolder, "Erro removendo [system32]");
    if (session.is64BitWindows) {
        RemoveFiles(session, "[system64]", session.nativeSystemFolder, "Erro removendo [system64]");
    }
    SetProgress(session, 30);
    RemoveShortcutSections(session);
    SetProgress(session, 60);
    RunExecSection(session, true);
    SetProgress(session, 70);
    RemoveInstalledFolder(session);
    SetProgress(session, 75);
    UnregisterUninstall(session, session.packageName);
    SetProgress(session, 80);
}
} // namespace

bool RemovesOneFile(InstallSession& session, const std::string& entry, const std::string& path) {
    return NamesOneFile(entry) && path.size() <= kMaxPathLength &&
           session.platform.FileExists(path);
}

int CountProcesses(InstallerPlatform& platform, const std::string& fileName) {
    int count = 0;
    for (const auto& image : platform.ProcessImageNames()) {
        if (EqualsNoCase(image, fileName) || EqualsNoCase(FileNamePart(image), fileName)) {
            ++count;
        }
    }
    return count;
}

void HandOver(InstallSession& session, const std::string& argument, const std::string& passOn) {
    // Windows compares paths without regard to case; an exact match would hand over forever.
    if (!EqualsNoCase(session.workingFolder, kHandOverFolder)) {
        StartCopy(session, argument, passOn);
    }
    for (int check = 0; check < 20; ++check) {
        if (CountProcesses(session.platform, "install.exe") > 1) {
            session.platform.Pause(100);
        }
    }
    if (CountProcesses(session.platform, "install.exe") > 1) {
        FailHandOver(session, "Falha 2");
    }
    session.workingFolder = argument;
}

void UnregisterUninstall(InstallSession& session, const std::string& name) {
    auto result = session.platform.DeleteKey(std::string(kUninstallKey) + "\\" + name);
    if (result != KeyDeletion::Deleted) {
        session.uninstallReport.push_back("Erro removendo registro " + session.packageName);
    }
}

std::string ReportFilePath(const InstallSession& session) {
    return FolderPart(session.workingFolder) + "\\" + session.packageName + "_Unistall_Log";
}

void UninstallRun(InstallSession& session) {
    try {
        RemovePackage(session);
    } catch (...) {
        ReportStep(session);
        throw;
    }
    ReportStep(session);
    if (session.uninstallReport.empty()) {
        // The installation directory was made for the package; an empty one goes with it.
        session.platform.ChangeDirectory(session.platform.ProgramFolder());
        session.platform.RemoveEmptyDirectory(FolderPart(session.installedFolder));
    }
}

} // namespace kardiv
