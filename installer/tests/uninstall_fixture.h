#pragma once

#include "installer_fixture.h"

namespace kardiv {

// The package installed, then the installed copy started with its folder; the hand-over
// already happened, so this runs as the temporary copy.
class UninstallTest : public InstallerTest {
protected:
    void SetUp() override {
        before = platform;
        ASSERT_EQ(Run(), ExitCode::Success);
        platform.AddFile("C:\\WINDOWS\\Temp\\install.exe", "MZ");
        platform.programFolder = "C:\\WINDOWS\\Temp";
        platform.processes = {"C:\\WINDOWS\\Temp\\install.exe", "explorer.exe"};
        platform.started.clear();
        platform.progress.clear();
        dialogs = FakeDialogs();
    }

    ExitCode Uninstall() { return Run({kInstalled}); }

    FakePlatform before;
};

} // namespace kardiv
