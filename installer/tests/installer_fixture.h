/*
 * Gives the installer tests a complete package on a fake 64-bit Windows 7 and a Run that sends it
 * through Timer1Timer. The constructor fills platform, a test then changes platform or dialogs,
 * and Run works on both, so their contents carry over from one Run to the next within a test. The
 * uninstall report is copied out of the session, which ends with the call.
 */
#pragma once

#include "fake_platform.h"
#include "install_session.h"
#include "start_sequence.h"

#include <gtest/gtest.h>

namespace kardiv {

inline constexpr const char* kUninstallRoot =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline constexpr const char* kPkg = "C:\\pkg\\Kardiv";
inline constexpr const char* kInstalled = "C:\\Program Files\\Tavo\\Kardiv";

// The two install exec sections differ, so a test can tell which one was chosen. The [R_execW764]
// section must stay unused during an install.
inline const std::string kSampleScript = "[Install]\r\n"
                                         "Kardiv V1.5\r\n"
                                         "[Fonts] \\fonts\\k.ttf\r\n"
                                         "[system32] \\sys\\tavovcp.inf\r\n"
                                         "[system64] \\sys\\k64.dll\r\n"
                                         "[execW764]\r\n"
                                         "-Driver\r\n"
                                         "*pnputil -a driver.inf\r\n"
                                         "Instalar o driver?\r\n"
                                         "\\portdrv.exe\r\n"
                                         "[R_execW764]\r\n"
                                         "-Remove\r\n"
                                         "\\cleanup.exe\r\n"
                                         "[execW7]\r\n"
                                         "-32\r\n"
                                         "\\portdrv.exe\r\n"
                                         "[Desktop] \\Kardiv.exe\r\n"
                                         "[Start] \\Kardiv.exe \\manuais\\Manual.pdf\r\n"
                                         "[CleanUp] \\tmp.txt\r\n";

// A package folder on a 64-bit Windows 7 with an unrelated earlier uninstall entry.
class InstallerTest : public ::testing::Test {
protected:
    InstallerTest() {
        // Platform 2, version 6.1 and product type 1 mean Windows 7, which selects the exec
        // headers with W7.
        platform.version = VersionInfo{2, 6, 1, 1, ""};
        platform.AddFolder("C:\\Program Files");
        platform.AddFolder("C:\\Windows\\Fonts");
        platform.AddFolder("C:\\Windows\\SysWOW64");
        platform.AddFolder("C:\\Windows\\Sysnative");
        platform.AddFolder("C:\\WINDOWS\\Temp");
        platform.CreateKey(std::string(kUninstallRoot) + "\\Other App");
        // pnputil is started by its bare name, so it has to be found without a file in the
        // package.
        platform.programsOnPath.insert("pnputil");
        Package("install.ini", kSampleScript);
        Package("install.exe", "MZ");
        Package("Kardiv.exe", "MZ kardiv");
        Package("portdrv.exe", "MZ portdrv");
        Package("cleanup.exe", "MZ cleanup");
        Package("fonts\\k.ttf", "font");
        // Larger than two 8192-byte chunks, and with a time other than the default 1, so that
        // partial copies and lost time stamps show.
        Package("sys\\tavovcp.inf", std::string(20000, 'i'), 77);
        Package("sys\\k64.dll", "dll64");
        Package("manuais\\Manual.pdf", "pdf");
        Package("tmp.txt", "temporary");
    }

    void Package(const std::string& name, const std::string& content, long time = 1) {
        platform.AddFile(std::string(kPkg) + "\\" + name, content, time);
    }

    ExitCode Run(const std::vector<std::string>& arguments = {}) {
        // A new session for each call; nothing but platform and dialogs links two runs.
        InstallSession session(platform, dialogs);
        auto code = Timer1Timer(session, arguments, "");
        // Taken before the session goes out of scope.
        report = session.uninstallReport;
        return code;
    }

    std::string LastMessage() const {
        return dialogs.messages.empty() ? std::string() : dialogs.messages.back();
    }

    FakePlatform platform;
    FakeDialogs dialogs;
    std::vector<std::string> report;
};

} // namespace kardiv
