/*
 * Rolls a stopped install back from the session's records, from links and created files to the
 * package folder, uninstall key and parent folders; results go unchecked, so a reported failure
 * does not stop the rest.
 */
#include "install_undo.h"

#include "file_copy.h"
#include "install_run.h"
#include "path_text.h"

namespace kardiv {

namespace {
void RemoveShortcuts(InstallSession& session) {
    auto& platform = session.platform;
    for (const auto& link : session.trail.shortcuts) {
        platform.RemoveFile(link);
        // The Start menu's folder of the package goes when this run's shortcuts were all in it.
        if (EqualsNoCase(FileNamePart(FolderPart(link)), session.packageName)) {
            platform.RemoveEmptyDirectory(FolderPart(link));
        }
    }
}
} // namespace

void UndoInstall(InstallSession& session) {
    auto& platform = session.platform;
    auto& trail = session.trail;
    RemoveShortcuts(session);
    for (const auto& created : session.createdFiles) {
        platform.RemoveFile(created);
    }
    if (trail.packageFolderNew && platform.DirectoryExists(session.installedFolder)) {
        // Windows does not remove a folder that is a process's current directory, so the process
        // steps out first.
        platform.ChangeDirectory(session.workingFolder);
        platform.MakeWritable(session.installedFolder);
        DeleteSilently(session, session.installedFolder);
    }
    if (trail.entryMade) {
        platform.DeleteKey(std::string(kUninstallKey) + "\\" + session.packageName);
    }
    // Innermost first, because a parent is empty only once the folder made inside it is gone.
    for (auto folder = trail.madeFolders.rbegin(); folder != trail.madeFolders.rend(); ++folder) {
        platform.RemoveEmptyDirectory(*folder);
    }
    platform.ChangeDirectory(session.workingFolder);
}

} // namespace kardiv
