#include "install_run.h"

#include "created_files.h"
#include "entry_check.h"
#include "exec_section.h"
#include "file_copy.h"
#include "install_undo.h"
#include "localized_dialog.h"
#include "path_text.h"
#include "shortcuts.h"

namespace kardiv {

const char* const kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

namespace {
bool IsLetter(char c) {
    char upper = UpperAscii(std::string_view(&c, 1))[0];
    return upper >= 'A' && upper <= 'Z';
}

std::vector<std::string> Entries(InstallSession& session, const char* header) {
    return session.script.EntryList(header).value_or(std::vector<std::string>{});
}

// The sections whose entries name files of the package; the ones this Windows reads.
std::vector<const char*> FileSections(const InstallSession& session) {
    std::vector<const char*> headers{"[Fonts]", "[system32]", "[Desktop]",
                                     "[Start]", "[StartUp]",  "[CleanUp]"};
    if (session.is64BitWindows) {
        headers.push_back("[system64]");
    }
    return headers;
}

// Refuses, before anything is done with them, entries that would make a copy or a delete take
// other files than the one named, and paths longer than the Windows calls take. Every entry
// is also a file under the package's folder, where it comes from, and under the installed one.
void RefuseUnusableEntries(InstallSession& session, const std::string& folder) {
    for (const char* header : FileSections(session)) {
        for (const auto& entry : Entries(session, header)) {
            if (!NamesOneFile(entry)) {
                throw InstallError{std::string("Erro em ") + header + ": " + Abridged(entry) +
                                   " não é o nome de um arquivo"};
            }
            if (folder.size() + entry.size() > kMaxPathLength) {
                throw InstallError{std::string("Erro em ") + header + ": caminho longo demais " +
                                   Abridged(folder + entry)};
            }
        }
    }
}

void CopySystemSection(InstallSession& session, const char* header, const std::string& folder,
                       bool force) {
    for (const auto& entry : Entries(session, header)) {
        std::string created;
        bool copied = false;
        try {
            copied = CopyOneFile(session, session.workingFolder + entry, folder, force, &created);
        } catch (const InstallError&) {
            // A copy that broke off may have left a part of the new file.
            if (!created.empty()) {
                session.createdFiles.push_back(created);
            }
            throw;
        }
        if (!copied) {
            throw InstallError{std::string("Erro na cópia de ") + header + entry};
        }
        if (!created.empty()) {
            RecordCreatedFile(session, created);
        }
    }
}

// Only something inside the installed package may be cleaned up: the entry is joined without
// a separator, so "Data" would otherwise name the sibling folder "KardivData".
void RefuseCleanUpOutsidePackage(InstallSession& session) {
    for (const auto& entry : Entries(session, "[CleanUp]")) {
        auto path = session.installedFolder + entry;
        if (!LiesInside(session.platform.FullPath(path), session.installedFolder)) {
            throw InstallError{"Erro apagando [CleanUp]" + path};
        }
    }
}

void CleanUp(InstallSession& session) {
    for (const auto& entry : Entries(session, "[CleanUp]")) {
        auto path = session.installedFolder + entry;
        // The folder copy keeps the read-only mark of a package on a CD, which deletes refuse.
        session.platform.MakeWritable(path);
        if (!DeleteSilently(session, path)) {
            throw InstallError{"Erro apagando [CleanUp]" + path};
        }
    }
}

std::string InstalledFolderFor(InstallSession& session, const std::string& chosen) {
    auto name = FileNamePart(session.workingFolder);
    if (name.empty()) {
        // A package at a drive's root would copy the whole drive.
        throw InstallError{"Pasta do pacote inválida: " + session.workingFolder};
    }
    return chosen + "\\" + name;
}

// The package folder may lie on a CD, a protected stick or a share: the recorded script is
// written only into the installed copy, which the folder copy may have left read-only.
void SaveInstalledScript(InstallSession& session) {
    auto path = session.installedFolder + "\\install.ini";
    session.platform.MakeWritable(path);
    if (!session.platform.WriteWholeFile(path, session.script.Text())) {
        throw InstallError{"Não consegue criar " + path};
    }
}

// The program whose icon the system's list of installed programs shows: the first program a
// shortcut starts, otherwise the uninstaller.
std::string IconProgram(InstallSession& session, const std::string& exeName) {
    for (const char* header : {"[Desktop]", "[Start]", "[StartUp]"}) {
        for (const auto& entry : Entries(session, header)) {
            if (EndsWithNoCase(entry, ".exe")) {
                return entry;
            }
        }
    }
    return "\\" + exeName;
}

// "Product V1.5" gives "1.5"; empty when the name carries no version.
std::string PackageVersion(const std::string& packageName) {
    auto base = PackageBaseName(packageName);
    if (base == packageName) {
        return {};
    }
    auto v = packageName.find('V', base.size());
    if (v == std::string::npos) {
        return {};
    }
    auto version = packageName.substr(v + 1);
    return version.substr(0, version.find_first_of(" \t"));
}

void InstallSteps(InstallSession& session) {
    auto& platform = session.platform;
    platform.SetHourglass(true);
    RefuseUnusableEntries(session, session.workingFolder);
    CheckPreviousInstall(session);
    auto chosen = ChooseInstallDir(session);
    SetProgress(session, 10);
    session.installedFolder = InstalledFolderFor(session, chosen);
    RefuseUnusableEntries(session, session.installedFolder);
    RefuseCleanUpOutsidePackage(session);
    session.script.RecordInstallDir(chosen);
    RegisterUninstall(session, session.packageName, session.installedFolder, "install.exe");
    SetProgress(session, 20);
    CopyFolder(session, session.workingFolder, chosen);
    SaveInstalledScript(session);
    SetProgress(session, 30);
    CopySystemSection(session, "[Fonts]", session.windowsFolder + "\\Fonts", true);
    SetProgress(session, 40);
    CopySystemSection(session, "[system32]", session.systemFolder, false);
    if (session.is64BitWindows) {
        CopySystemSection(session, "[system64]", session.nativeSystemFolder, false);
    }
    SetProgress(session, 50);
    platform.SetHourglass(false);
    RunExecSection(session, false);
    SetProgress(session, 60);
    platform.SetHourglass(false);
    InstallShortcutSections(session);
    SetProgress(session, 80);
    CleanUp(session);
    SetProgress(session, 90);
    platform.SetHourglass(false);
}
} // namespace

std::string PackageBaseName(const std::string& packageName) {
    auto v = packageName.find('V');
    if (v == std::string::npos) {
        return packageName;
    }
    auto base = packageName.substr(0, v);
    while (!base.empty() && !IsLetter(base.back())) {
        base.pop_back();
    }
    return base.empty() ? packageName : base;
}

void CheckPreviousInstall(InstallSession& session) {
    auto base = PackageBaseName(session.packageName);
    auto keys = session.platform.SubkeyNames(kUninstallKey);
    for (const auto& key : keys.value_or(std::vector<std::string>{})) {
        if (ContainsNoCase(key, base)) {
            // The entry is found by the name the list of installed programs shows.
            auto shown =
                session.platform.ReadString(std::string(kUninstallKey) + "\\" + key, "DisplayName")
                    .value_or(key);
            session.dialogs.PlainMessage(
                "É necessário desinstalar \"" + key + "\"\r\n" +
                "(Painel de Controle, Programas e Recursos / Adicionar ou remover programas: \"" +
                shown + "\")\r\nAbortando...");
            throw ProgramEnd{ExitCode::Aborted};
        }
    }
}

std::string ChooseInstallDir(InstallSession& session) {
    auto& platform = session.platform;
    auto fallback = platform.ShellFolderPath(kCsidlProgramFiles, false) + "\\Tavo";
    bool created = !platform.DirectoryExists(fallback) && platform.MakeDirectory(fallback);
    auto proposal = fallback;
    Answer answer;
    for (;;) {
        answer =
            LocalizedDialog(session.dialogs, Question::InstallDir,
                            "Usar \"" + proposal + "\" Como diretório de instalação?", proposal,
                            DialogKind::Confirmation, {Answer::Yes, Answer::No, Answer::Abort});
        if (answer == Answer::Yes || answer == Answer::Abort) {
            break;
        }
        platform.ChangeDirectory("C:\\");
        proposal = session.dialogs.ChooseFolder(proposal);
    }
    if (proposal != fallback && created) {
        platform.ChangeDirectory("C:\\");
        platform.RemoveEmptyDirectory(fallback);
    }
    if (proposal == fallback && created) {
        session.trail.madeFolders.push_back(fallback);
    }
    if (answer == Answer::Abort) {
        throw ProgramEnd{ExitCode::Aborted};
    }
    platform.ChangeDirectory(session.workingFolder);
    return proposal;
}

void RegisterUninstall(InstallSession& session, const std::string& name, const std::string& folder,
                       const std::string& exeName) {
    auto key = std::string(kUninstallKey) + "\\" + name;
    auto& platform = session.platform;
    bool existed = platform.KeyOpens(key);
    if (!platform.CreateKey(key)) {
        throw InstallError{"Erro Registro " + session.packageName};
    }
    session.trail.entryMade = !existed;
    std::vector<std::pair<const char*, std::string>> values = {
        {"DisplayName", name},
        {"InstallLocation", "\"" + folder + "\""},
        {"UninstallString", "\"" + folder + "\\" + exeName + "\" \"" + folder + "\""},
        {"Publisher", "Tavo"},
        {"DisplayIcon", folder + IconProgram(session, exeName)},
    };
    if (auto version = PackageVersion(session.packageName); !version.empty()) {
        values.push_back({"DisplayVersion", version});
    }
    for (const auto& [valueName, value] : values) {
        if (auto error = platform.WriteString(key, valueName, value)) {
            throw InstallError{*error};
        }
    }
}

// The shell copies a folder onto a destination that does not exist as that destination: the
// package's files would land in the chosen directory itself, beside whatever comes there later.
void MakeInstallDir(InstallSession& session, const std::string& chosen) {
    auto& platform = session.platform;
    std::vector<std::string> missing;
    // A drive is not made; its folders are.
    for (auto folder = chosen; !FolderPart(folder).empty() && !platform.DirectoryExists(folder);
         folder = FolderPart(folder)) {
        missing.push_back(folder);
    }
    for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
        if (!platform.MakeDirectory(*folder)) {
            throw InstallError{"Não consegue criar " + *folder};
        }
        session.trail.madeFolders.push_back(*folder);
    }
}

void CopyFolder(InstallSession& session, const std::string& source,
                const std::string& destination) {
    MakeInstallDir(session, destination);
    if (!session.installedFolder.empty() &&
        !session.platform.DirectoryExists(session.installedFolder)) {
        session.trail.packageFolderNew = true;
    }
    switch (session.platform.ShellCopy(source, destination, session.unattended)) {
    case CopyResult::Done:
        return;
    case CopyResult::DiskFull:
        throw InstallError{"Copia cancelada: disco cheio em " + destination};
    case CopyResult::Failed:
        break;
    }
    throw InstallError{"Copia cancelada"};
}

void InstallRun(InstallSession& session) {
    try {
        InstallSteps(session);
    } catch (const InstallError&) {
        // A stopped install must leave nothing behind that makes the next one refuse or point
        // an uninstall entry at files that never arrived.
        UndoInstall(session);
        throw;
    }
}

} // namespace kardiv
