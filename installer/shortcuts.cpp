/*
 * Creates and removes the shortcuts that three sections of the install script list, both driven by
 * one table. Installing asks about each entry, saves the link and records it in the trail that
 * UndoInstall reads. Removing has no such record: it works the link's path out again from the
 * entry, so both directions must build folder and link name alike.
 */
#include "shortcuts.h"

#include "entry_check.h"
#include "file_copy.h"
#include "localized_dialog.h"
#include "path_text.h"
#include "uninstall_run.h"

namespace kardiv {

namespace {
// The texts before and after enclose the entry's file name in the question; progressAfter counts
// for installing only, and 0 leaves the progress bar as it is.
struct ShortcutSection {
    const char* header;
    Question question;
    const char* before;
    const char* after;
    int csidl;
    bool inPackageFolder;
    int progressAfter;
};

constexpr ShortcutSection kSections[] = {
    {"[Desktop]", Question::Desktop, "Criar atalho no Desktop para ", " ?", kCsidlDesktop, false,
     70},
    {"[Start]", Question::Start, "Adicionar ", " ao Menu Iniciar ?", kCsidlCommonPrograms, true,
     75},
    {"[StartUp]", Question::StartUp, "Iniciar Automaticamente ", " ?", kCsidlStartup, false, 0},
};

void InstallSection(InstallSession& session, const ShortcutSection& section) {
    auto entries = session.script.EntryList(section.header);
    // An absent section counts as an empty list, so nothing is asked.
    for (const auto& entry : entries.value_or(std::vector<std::string>{})) {
        // No separator is put in between, so the folder's end or the entry's start has to supply
        // it.
        auto target = session.installedFolder + entry;
        auto name = FileNamePart(entry);
        auto answer = LocalizedDialog(session.dialogs, section.question,
                                      section.before + name + section.after, target,
                                      DialogKind::Confirmation, {Answer::Yes, Answer::No});
        if (answer != Answer::Yes) {
            continue;
        }
        auto subfolder = section.inPackageFolder ? session.packageName : std::string();
        auto link = CreateShortcut(session, target, section.csidl, subfolder);
        if (link.empty()) {
            throw InstallError{std::string("Erro na cópia de ") + section.header + entry};
        }
        // Recorded only once the link is saved; declined entries never reach the trail.
        session.trail.shortcuts.push_back(link);
    }
}

void RemoveSection(InstallSession& session, const ShortcutSection& section, int progressAfter) {
    auto entries = session.script.EntryList(section.header);
    if (entries) {
        auto folder = session.platform.ShellFolderPath(section.csidl, false);
        if (section.inPackageFolder) {
            folder += "\\" + session.packageName;
        }
        for (const auto& entry : *entries) {
            auto link = ChangeExtension(FileNamePart(entry), ".lnk");
            auto path = folder + "\\" + link;
            // A failed removal becomes a report line, and the loop goes on with the next entry.
            if (!RemoveOneFile(session, entry, path)) {
                session.uninstallReport.push_back(std::string("Não foi possivel remover ") +
                                                  section.header + " " + Abridged(link));
            }
        }
        // Only the package's own subfolder is removed; the desktop and startup folders are shared
        // with other programs.
        if (section.inPackageFolder) {
            session.platform.RemoveEmptyDirectory(folder);
        }
    }
    if (progressAfter > 0) {
        SetProgress(session, progressAfter);
    }
}
} // namespace

// Returns the saved link's path, or an empty text when saving fails. A target "C:\App\Tool.exe"
// with subfolder "Pkg" gives "Pkg\Tool.lnk" under the shell folder, with "C:\App" as working
// directory.
std::string CreateShortcut(InstallSession& session, const std::string& target, int csidl,
                           const std::string& subfolder) {
    auto& platform = session.platform;
    auto folder = platform.ShellFolderPath(csidl, true);
    if (!subfolder.empty()) {
        folder += "\\" + subfolder;
        platform.MakeDirectory(folder);
    }
    auto link = folder + "\\" + ChangeExtension(FileNamePart(target), ".lnk");
    if (!platform.SaveShortcut(target, FolderPart(target), link)) {
        return {};
    }
    return link;
}

void InstallShortcutSections(InstallSession& session) {
    for (const auto& section : kSections) {
        InstallSection(session, section);
        if (section.progressAfter > 0) {
            SetProgress(session, section.progressAfter);
        }
    }
}

void RemoveShortcutSections(InstallSession& session) {
    // Matched to kSections by index, so [Desktop] ends at 40 and [Start] at 50; a section added to
    // the table needs a value here too, or the loop reads past the end.
    constexpr int kProgressAfter[] = {40, 50, 0};
    for (std::size_t i = 0; i < std::size(kSections); ++i) {
        RemoveSection(session, kSections[i], kProgressAfter[i]);
    }
}

} // namespace kardiv
