#pragma once

#include "install_script.h"
#include "installer_platform.h"

#include <string>
#include <vector>

namespace kardiv {

// How the program ends; deployment tools read it as the exit code.
enum class ExitCode {
    Success = 0,
    Failed = 1,   // a run stopped with an error, or the hand-over failed
    Declined = 2, // the install or uninstall question was answered no
    Aborted = 3,  // abort in the directory question, an earlier installation found, or another
                  // install or uninstall running
    RemovalsFailed = 4,   // the uninstall ended, but some removals failed (report written)
    ProgramFailed = 5,    // the run ended, but a program of the exec section reported a failure
    RestartNeeded = 3010, // the run ended; a program asked for a restart (the system's own code)
};

// What an install run made on the machine, so that a run that stops can take it away again.
struct InstallTrail {
    // The installation directory and the folders above it that this run created, outermost
    // first.
    std::vector<std::string> madeFolders;
    bool entryMade = false;        // the uninstall entry
    bool packageFolderNew = false; // the installed folder did not exist before the copy
    std::vector<std::string> shortcuts;
};

// The one error object of a run: its Portuguese text is shown as it stands.
struct InstallError {
    std::string text;
};

// Ends the program at once, with no further message.
struct ProgramEnd {
    ExitCode code;
};

struct InstallSession {
    InstallSession(InstallerPlatform& p, InstallerDialogs& d) : platform(p), dialogs(d) {}

    InstallerPlatform& platform;
    InstallerDialogs& dialogs;
    bool unattended = false;
    InstallScript script;

    std::string packageName;
    std::string workingFolder;
    std::string installedFolder;
    bool overwriteAll = false;
    int osIndex = -1;
    bool is64BitWindows = false;
    std::string windowsFolder;
    std::string systemFolder;
    std::string nativeSystemFolder;
    std::vector<std::string> uninstallReport;
    std::vector<std::string> createdFiles; // system-folder and font files this install made
    InstallTrail trail;
    // Programs of the exec sections that ended with an error code, one line each.
    std::vector<std::string> programFailures;
    bool restartNeeded = false;
    bool declined = false;
};

void SetProgress(InstallSession& session, int percent);

} // namespace kardiv
