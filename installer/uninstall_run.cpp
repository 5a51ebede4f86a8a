#include "uninstall_run.h"

#include "created_files.h"
#include "entry_check.h"
#include "exec_section.h"
#include "file_copy.h"
#include "install_run.h"
#include "localized_dialog.h"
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
        if (!RemoveOneFile(session, entry, path)) {
            session.uninstallReport.push_back(failure + Abridged(name));
        }
    }
}

// The programs the package's shortcuts start; the installer itself is not among them.
std::vector<std::string> PackagePrograms(InstallSession& session) {
    std::vector<std::string> programs;
    for (const char* header : {"[Desktop]", "[Start]", "[StartUp]"}) {
        auto entries = session.script.EntryList(header);
        for (const auto& entry : entries.value_or(std::vector<std::string>{})) {
            auto name = FileNamePart(entry);
            bool known = false;
            for (const auto& program : programs) {
                known = known || EqualsNoCase(program, name);
            }
            if (EndsWithNoCase(name, ".exe") && !EqualsNoCase(name, "install.exe") && !known) {
                programs.push_back(name);
            }
        }
    }
    return programs;
}

bool WaitUntilClosed(InstallSession& session, const std::string& program) {
    for (int check = 0; check < 50 && CountProcesses(session.platform, program) > 0; ++check) {
        session.platform.Pause(100);
    }
    return CountProcesses(session.platform, program) == 0;
}

// A program of the package that still runs keeps its files and folder (its current directory
// is the package folder): it is asked to close before anything is removed, and while it stays
// open the technician closes it or leaves the uninstall for later.
void CloseRunningPrograms(InstallSession& session) {
    for (const auto& program : PackagePrograms(session)) {
        while (CountProcesses(session.platform, program) > 0) {
            session.platform.AskToClose(program);
            if (WaitUntilClosed(session, program)) {
                break;
            }
            auto answer =
                LocalizedDialog(session.dialogs, Question::CloseProgram,
                                program + " continua aberto.\r\nFeche " + program +
                                    " e escolha Repetir, ou Cancelar para desinstalar depois.",
                                program, DialogKind::Confirmation, {Answer::Retry, Answer::Cancel});
            if (answer != Answer::Retry) {
                throw InstallError{"Abortando desinstalação: feche " + program};
            }
        }
    }
}

// Something of the package could not be removed: the entry stays, and so does what it starts,
// so that the uninstall can be repeated from the list of installed programs.
void KeepEntry(InstallSession& session) {
    auto& platform = session.platform;
    try {
        if (!platform.FileExists(session.installedFolder + "\\install.exe")) {
            CopyOneFile(session, platform.ProgramFolder() + "\\install.exe",
                        session.installedFolder, true);
        }
    } catch (const InstallError&) {
        session.uninstallReport.push_back("Não foi possivel repor " + session.installedFolder +
                                          "\\install.exe");
    }
    auto script = session.installedFolder + "\\install.ini";
    if (!platform.FileExists(script)) {
        platform.WriteWholeFile(script, session.script.Text());
    }
    session.uninstallReport.push_back("Entrada \"" + session.packageName +
                                      "\" mantida: feche o que usa " + session.installedFolder +
                                      " e desinstale de novo");
}

void RemoveInstalledFolder(InstallSession& session) {
    // The current directory would keep the folder from being removed.
    session.platform.ChangeDirectory(FolderPart(session.installedFolder));
    // A package installed from a CD keeps the read-only marks its copy took along.
    session.platform.MakeWritable(session.installedFolder);
    if (!session.platform.ShellDelete(session.installedFolder, true)) {
        session.uninstallReport.push_back("Nao foi possivel remover " + session.installedFolder);
    }
}

// The installation directory was made for the package; an empty one goes with it. True when
// it is gone. The report of an earlier run that kept the entry would otherwise keep it: with the
// package gone, this run's report is the one that counts.
bool RemoveEmptyInstallationDirectory(InstallSession& session) {
    auto& platform = session.platform;
    platform.ChangeDirectory(platform.ProgramFolder());
    if (!platform.DirectoryExists(session.installedFolder)) {
        platform.RemoveFile(ReportFilePath(session));
    }
    return platform.RemoveEmptyDirectory(FolderPart(session.installedFolder));
}

void ReportStep(InstallSession& session) {
    session.platform.SetHourglass(false);
    bool directoryGone = RemoveEmptyInstallationDirectory(session);
    if (!session.uninstallReport.empty()) {
        // A report alone would keep the product's folder forever: it goes beside the temporary
        // copy instead, and the window says where.
        auto path = directoryGone
                        ? session.platform.ProgramFolder() + "\\" + ReportFileName(session)
                        : ReportFilePath(session);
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
    CloseRunningPrograms(session);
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
    if (session.platform.DirectoryExists(session.installedFolder)) {
        KeepEntry(session);
    } else {
        UnregisterUninstall(session, session.packageName);
    }
    SetProgress(session, 80);
}
} // namespace

bool RemoveOneFile(InstallSession& session, const std::string& entry, const std::string& path) {
    if (!NamesOneFile(entry) || path.size() > kMaxPathLength) {
        return false;
    }
    if (session.platform.FileExists(path)) {
        return DeleteSilently(session, path);
    }
    // A folder of that name is no file of the package, but something left where one was.
    return !session.platform.DirectoryExists(path);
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
    // The copy cannot delete itself while it runs; the system does at the next restart.
    session.platform.DeleteAtReboot(session.platform.ProgramFolder() + "\\install.exe");
    session.workingFolder = argument;
}

void UnregisterUninstall(InstallSession& session, const std::string& name) {
    auto result = session.platform.DeleteKey(std::string(kUninstallKey) + "\\" + name);
    if (result != KeyDeletion::Deleted) {
        session.uninstallReport.push_back("Erro removendo registro " + session.packageName);
    }
}

std::string ReportFileName(const InstallSession& session) {
    return session.packageName + "_Unistall_Log.txt";
}

std::string ReportFilePath(const InstallSession& session) {
    return FolderPart(session.workingFolder) + "\\" + ReportFileName(session);
}

void UninstallRun(InstallSession& session) {
    try {
        RemovePackage(session);
    } catch (...) {
        ReportStep(session);
        throw;
    }
    ReportStep(session);
}

} // namespace kardiv
