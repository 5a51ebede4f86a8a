#pragma once

#include "install_script.h"
#include "installer_platform.h"

#include <string>
#include <vector>

namespace kardiv {

// How the program ends; deployment tools read it as the exit code.
enum class ExitCode {
    Success = 0,
    Failed = 1,         // a run stopped with an error, or the hand-over failed
    Declined = 2,       // the install or uninstall question was answered no
    Aborted = 3,        // abort in the directory question, or an earlier installation found
    RemovalsFailed = 4, // the uninstall ended, but some removals failed (report written)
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
    bool declined = false;
};

void SetProgress(InstallSession& session, int percent);

} // namespace kardiv
