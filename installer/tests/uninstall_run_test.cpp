#include "uninstall_fixture.h"
#include "uninstall_run.h"

#include <functional>

namespace kardiv {
namespace {

using Strings = std::vector<std::string>;

TEST_F(UninstallTest, RemovesEverythingTheInstallPut) {
    ASSERT_EQ(Uninstall(), ExitCode::Success);
    EXPECT_EQ(dialogs.AskedTexts(), Strings{"Desinstala Kardiv V1.5 ?"});
    EXPECT_EQ(dialogs.messages, Strings{"Fim da Desinstalação"});
    EXPECT_TRUE(dialogs.reports.empty());
    ASSERT_EQ(platform.started.size(), 1u);
    EXPECT_EQ(platform.started[0].file, std::string(kInstalled) + "\\cleanup.exe");
    // The whole sequence is compared, so a stage that is added, dropped or moved shows up here.
    EXPECT_EQ(platform.progress,
              (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 75, 80, 90, 100}));

    auto files = platform.files;
    files.erase("C:\\WINDOWS\\Temp\\install.exe"); // the hand-over copy stays
    files.erase(std::string(kPkg) + "\\install.ini");
    auto originalFiles = before.files;
    originalFiles.erase(std::string(kPkg) + "\\install.ini");
    // Equal size together with the loop below proves equal sets of paths: nothing is left over and
    // nothing of the system's is lost.
    EXPECT_EQ(files.size(), originalFiles.size());
    for (const auto& [path, file] : originalFiles) {
        EXPECT_TRUE(files.count(path)) << path;
    }
    auto folders = platform.folders;
    folders.erase("C:\\Users\\tec\\Desktop"); // the shell's own folders, made on first use
    folders.erase("C:\\Users\\tec");
    folders.erase("C:\\Users");
    folders.erase("C:\\ProgramData\\Start Menu\\Programs");
    folders.erase("C:\\ProgramData\\Start Menu");
    folders.erase("C:\\ProgramData");
    EXPECT_EQ(folders, before.folders);
    EXPECT_EQ(platform.registry, before.registry);
}

TEST_F(UninstallTest, FailedRemovalsGoToTheReportWindowAndFile) {
    platform.undeletable.insert("C:\\Users\\tec\\Desktop\\Kardiv.lnk");
    platform.AddFile("C:\\Program Files\\Tavo\\Other\\other.exe", "MZ");
    ASSERT_EQ(Uninstall(), ExitCode::RemovalsFailed);
    const std::string file = "C:\\Program Files\\Tavo\\Kardiv V1.5_Unistall_Log.txt";
    EXPECT_EQ(platform.ReadWholeFile(file), "Não foi possivel remover [Desktop] Kardiv.lnk\r\n");
    ASSERT_EQ(dialogs.reports.size(), 1u);
    EXPECT_EQ(dialogs.reports[0], (Strings{"Não foi possivel remover [Desktop] Kardiv.lnk",
                                           "   ***Relatorio gravado em:***", "   " + file}));
    EXPECT_EQ(dialogs.messages, Strings{"Fim da Desinstalação"});
    EXPECT_FALSE(platform.DirectoryExists(kInstalled));
}

TEST_F(UninstallTest, AReportAloneKeepsNoFolderAndTheCopyGoesAtRestart) {
    platform.undeletable.insert("C:\\Users\\tec\\Desktop\\Kardiv.lnk");
    ASSERT_EQ(Uninstall(), ExitCode::RemovalsFailed);
    EXPECT_FALSE(platform.DirectoryExists("C:\\Program Files\\Tavo"));
    const std::string file = "C:\\WINDOWS\\Temp\\Kardiv V1.5_Unistall_Log.txt";
    EXPECT_EQ(platform.ReadWholeFile(file), "Não foi possivel remover [Desktop] Kardiv.lnk\r\n");
    ASSERT_EQ(dialogs.reports.size(), 1u);
    EXPECT_EQ(dialogs.reports[0].back(), "   " + file);
    EXPECT_EQ(platform.deleteAtReboot, Strings{"C:\\WINDOWS\\Temp\\install.exe"});
}

TEST_F(UninstallTest, ARunningProgramOfThePackageIsAskedToCloseFirst) {
    // It is not in keepsRunning, so it ends when asked to and no question about it is needed.
    platform.processes.push_back("Kardiv.exe");
    ASSERT_EQ(Uninstall(), ExitCode::Success);
    EXPECT_EQ(dialogs.AskedTexts(), Strings{"Desinstala Kardiv V1.5 ?"});
    EXPECT_FALSE(platform.DirectoryExists(kInstalled));
}

TEST_F(UninstallTest, AProgramThatStaysOpenIsClosedByHandOrTheUninstallWaits) {
    platform.processes.push_back("Kardiv.exe");
    // This one ignores the request to close, which leads to the question that Cancel or Retry
    // answers.
    platform.keepsRunning.insert("Kardiv.exe");
    dialogs.answers = {Answer::Yes, Answer::Cancel};
    // Cancel at this point is a failure, not a refusal: Declined is kept for a No to the first
    // question.
    EXPECT_EQ(Uninstall(), ExitCode::Failed);
    EXPECT_EQ(dialogs.AskedTexts().back(), "Kardiv.exe continua aberto.\r\nFeche Kardiv.exe e "
                                           "escolha Repetir, ou Cancelar para desinstalar depois.");
    EXPECT_EQ(dialogs.messages,
              (Strings{"Abortando instalação Abortando desinstalação: feche Kardiv.exe",
                       "Falha 3 na Desinstalação"}));
    // Programs are dealt with before the first removal, so a cancelled run leaves the package
    // complete.
    EXPECT_TRUE(platform.HasFile("C:\\Windows\\Fonts\\k.ttf")) << "nothing removed";
    EXPECT_TRUE(platform.registry.count(std::string(kUninstallRoot) + "\\Kardiv V1.5"));

    // Closed by hand, then Repetir.
    dialogs = FakeDialogs();
    dialogs.answers = {Answer::Yes, Answer::Retry};
    // Counted on from the pauses the cancelled run has already used; an absolute 60 could already
    // be past.
    platform.processesEndAfterPauses = platform.pauses + 60;
    EXPECT_EQ(Uninstall(), ExitCode::Success);
    EXPECT_FALSE(platform.DirectoryExists(kInstalled));
}

TEST_F(UninstallTest, EntryStaysWhileAFileOfThePackageIsLeft) {
    const std::string inUse = std::string(kInstalled) + "\\manuais\\Manual.pdf";
    platform.undeletable.insert(inUse);
    ASSERT_EQ(Uninstall(), ExitCode::RemovalsFailed);
    ASSERT_EQ(dialogs.reports.size(), 1u);
    EXPECT_EQ(dialogs.reports[0][0], "Nao foi possivel remover " + std::string(kInstalled));
    EXPECT_EQ(dialogs.reports[0][1], "Entrada \"Kardiv V1.5\" mantida: feche o que usa " +
                                         std::string(kInstalled) + " e desinstale de novo");
    auto key = std::string(kUninstallRoot) + "\\Kardiv V1.5";
    EXPECT_TRUE(platform.registry.count(key));
    // What the entry starts is back, so that the uninstall can be repeated.
    EXPECT_TRUE(platform.HasFile(std::string(kInstalled) + "\\install.exe"));
    EXPECT_TRUE(platform.HasFile(std::string(kInstalled) + "\\install.ini"));

    platform.undeletable.erase(inUse);
    dialogs = FakeDialogs();
    EXPECT_EQ(Uninstall(), ExitCode::RemovalsFailed);
    // The fonts, system files and shortcuts the first run removed are gone, not failures; the
    // package's own uninstall program went with the folder's other files.
    ASSERT_EQ(dialogs.reports.size(), 1u);
    EXPECT_EQ(dialogs.reports[0].front(), "Erro executando cleanup.exe");
    EXPECT_EQ(dialogs.reports[0].size(), 3u);
    EXPECT_FALSE(platform.DirectoryExists(kInstalled));
    EXPECT_FALSE(platform.DirectoryExists("C:\\Program Files\\Tavo")) << "the first report gone";
    EXPECT_FALSE(platform.registry.count(key));
}

// One way a removal can fail: the fault is applied to an installed platform before the run, and
// line is what the report must then begin with.
struct RemovalRow {
    const char* name;
    std::function<void(FakePlatform&)> fault;
    std::string line;
};

TEST_F(UninstallTest, EveryFailedRemovalHasItsLineAndTheRunGoesOn) {
    const RemovalRow rows[] = {
        {"font", [](FakePlatform& p) { p.undeletable.insert("C:\\Windows\\Fonts\\k.ttf"); },
         "Não foi possivel remover [Fonts] k.ttf"},
        {"system32",
         [](FakePlatform& p) { p.undeletable.insert("C:\\Windows\\SysWOW64\\tavovcp.inf"); },
         "Erro removendo [system32]tavovcp.inf"},
        {"system64",
         [](FakePlatform& p) { p.undeletable.insert("C:\\Windows\\Sysnative\\k64.dll"); },
         "Erro removendo [system64]k64.dll"},
        {"start",
         [](FakePlatform& p) {
             p.undeletable.insert("C:\\ProgramData\\Start Menu\\Programs\\Kardiv V1.5\\Kardiv.lnk");
         },
         "Não foi possivel remover [Start] Kardiv.lnk"},
        {"uninstall program",
         [](FakePlatform& p) { p.unstartable.insert(std::string(kInstalled) + "\\cleanup.exe"); },
         "Erro executando cleanup.exe"},
        {"uninstall entry",
         [](FakePlatform& p) { p.registry.erase(std::string(kUninstallRoot) + "\\Kardiv V1.5"); },
         "Erro removendo registro Kardiv V1.5"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakePlatform fresh = platform;
        FakeDialogs freshDialogs;
        row.fault(fresh);
        InstallSession session(fresh, freshDialogs);
        EXPECT_EQ(Timer1Timer(session, {kInstalled}, ""), ExitCode::RemovalsFailed);
        ASSERT_EQ(freshDialogs.reports.size(), 1u);
        EXPECT_EQ(freshDialogs.reports[0].front(), row.line);
        EXPECT_EQ(freshDialogs.reports[0].size(), 3u);
        EXPECT_EQ(freshDialogs.messages, Strings{"Fim da Desinstalação"});
        EXPECT_FALSE(fresh.registry.count(std::string(kUninstallRoot) + "\\Kardiv V1.5"));
    }
}

TEST_F(UninstallTest, AnInstallFromACdKeepsNoReadOnlyFileFromGoing) {
    for (const auto& path : platform.FilesUnder(kInstalled)) {
        platform.readOnly.insert(path);
    }
    ASSERT_EQ(Uninstall(), ExitCode::Success);
    EXPECT_TRUE(dialogs.reports.empty());
    EXPECT_FALSE(platform.DirectoryExists(kInstalled));
    EXPECT_FALSE(platform.registry.count(std::string(kUninstallRoot) + "\\Kardiv V1.5"));
}

TEST_F(UninstallTest, StartMenuFolderStaysWhileItHoldsOtherShortcuts) {
    // A shortcut the package did not create. The folder that holds it stays, and this counts as
    // success, not as a failed removal.
    platform.AddFile("C:\\ProgramData\\Start Menu\\Programs\\Kardiv V1.5\\Mine.lnk", "x");
    ASSERT_EQ(Uninstall(), ExitCode::Success);
    EXPECT_TRUE(platform.DirectoryExists("C:\\ProgramData\\Start Menu\\Programs\\Kardiv V1.5"));
    EXPECT_FALSE(
        platform.HasFile("C:\\ProgramData\\Start Menu\\Programs\\Kardiv V1.5\\Kardiv.lnk"));
}

TEST_F(UninstallTest, DeclinedOrBrokenScriptRemovesNothing) {
    dialogs.answers = {Answer::No};
    EXPECT_EQ(Uninstall(), ExitCode::Declined);
    // A refusal and a broken script end with the same number 3 and differ in the exit code and the
    // first message.
    EXPECT_EQ(dialogs.messages, (Strings{"Abortando instalação Abortando desinstalação",
                                         "Falha 3 na Desinstalação"}));
    EXPECT_TRUE(platform.DirectoryExists(kInstalled));

    dialogs = FakeDialogs();
    platform.AddFile(std::string(kInstalled) + "\\install.ini", kSampleScript); // no [InstDir]
    EXPECT_EQ(Uninstall(), ExitCode::Failed);
    EXPECT_EQ(dialogs.messages, (Strings{"Abortando instalação Problemas no arquivo install.ini",
                                         "Falha 3 na Desinstalação"}));
    // The script is checked before the question, so nobody is asked about an uninstall that cannot
    // run.
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_TRUE(platform.HasFile("C:\\Windows\\Fonts\\k.ttf"));
}

TEST_F(UninstallTest, InstalledCopyHandsOverToTheTemporaryFolder) {
    platform.programFolder = kInstalled;
    platform.files.erase("C:\\WINDOWS\\Temp\\install.exe");
    InstallSession session(platform, dialogs);
    // The options to pass on already start with a blank and are appended as they are after the
    // quoted folder.
    EXPECT_EQ(Timer1Timer(session, {kInstalled}, " \"*unattended\""), ExitCode::Success);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_TRUE(platform.HasFile("C:\\WINDOWS\\Temp\\install.exe"));
    ASSERT_EQ(platform.started.size(), 1u);
    EXPECT_EQ(platform.started[0].file, "C:\\WINDOWS\\Temp\\install.exe");
    EXPECT_EQ(platform.started[0].parameters,
              "\"" + std::string(kInstalled) + "\" \"*unattended\"");
    // The copy waits for this instance to end, so waiting here for the copy would block both.
    EXPECT_FALSE(platform.started[0].wait);
    EXPECT_TRUE(platform.DirectoryExists(kInstalled));
}

// Number 1 means that the copy was not made or not started, and 2 that another install.exe did not
// end. The tests above show 3 for a run that stopped by itself.
TEST_F(UninstallTest, HandOverFailuresEndWithTheirNumber) {
    platform.programFolder = kInstalled;
    platform.unstartable.insert("C:\\WINDOWS\\Temp\\install.exe");
    EXPECT_EQ(Uninstall(), ExitCode::Failed);
    EXPECT_EQ(dialogs.messages, Strings{"Falha 1 na Desinstalação"});
    // The copy was written before its start failed, so it too is marked for removal at the next
    // start of Windows.
    EXPECT_EQ(platform.deleteAtReboot, Strings{"C:\\WINDOWS\\Temp\\install.exe"});

    dialogs = FakeDialogs();
    platform.files.erase(std::string(kInstalled) + "\\install.exe");
    EXPECT_EQ(Uninstall(), ExitCode::Failed);
    EXPECT_EQ(dialogs.infoBoxes,
              Strings{"Arquivo " + std::string(kInstalled) + "\\install.exe não existe"});
    EXPECT_EQ(dialogs.messages, Strings{"Falha 1 na Desinstalação"});

    dialogs = FakeDialogs();
    platform.programFolder = "C:\\WINDOWS\\Temp";
    // One of the two is the copy itself, so the limit is one. The other never ends here, and its
    // capitals must not hide it.
    platform.processes = {"INSTALL.EXE", "C:\\WINDOWS\\Temp\\install.exe"};
    EXPECT_EQ(Uninstall(), ExitCode::Failed);
    EXPECT_EQ(dialogs.messages, Strings{"Falha 2 na Desinstalação"});
    EXPECT_TRUE(platform.DirectoryExists(kInstalled));
}

TEST_F(UninstallTest, TemporaryCopyWaitsForTheFirstInstanceToEnd) {
    // Compared with regard to case, this would look like a different folder and the copy would
    // hand over once more.
    platform.programFolder = "c:\\windows\\temp"; // the same folder, written otherwise
    platform.processes = {"install.exe", "C:\\Program Files\\Tavo\\Kardiv\\install.exe"};
    platform.processesEndAfterPauses = 3;
    // The install in the fixture may have paused already, and both the end of the processes and
    // the check below count from zero.
    platform.pauses = 0;
    EXPECT_EQ(Uninstall(), ExitCode::Success);
    EXPECT_EQ(platform.pauses, 3 + 1) << "three waits, then the pause before the run";
    EXPECT_TRUE(platform.started.size() == 1u);
}

// The first instance holds the machine until the copy it started runs; the copy waits for it.
TEST_F(UninstallTest, OnlyTheHandOverCopyWaitsForTheRunLock) {
    platform.lockWaits.clear();
    ASSERT_EQ(Uninstall(), ExitCode::Success);
    EXPECT_EQ(platform.lockWaits, std::vector<unsigned>{10000});

    platform.programFolder = kPkg;
    ASSERT_EQ(Run(), ExitCode::Success);
    platform.programFolder = kInstalled;
    platform.otherRunHolds = true;
    platform.lockWaits.clear();
    platform.started.clear();
    dialogs = FakeDialogs();
    EXPECT_EQ(Uninstall(), ExitCode::Aborted);
    EXPECT_EQ(platform.lockWaits, std::vector<unsigned>{0});
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_TRUE(platform.started.empty()) << "no hand-over over a copy that runs";
    EXPECT_TRUE(platform.DirectoryExists(kInstalled));
}

TEST(CountProcesses, MatchesFileNameOrWholeImageInAnyCase) {
    FakePlatform platform;
    // The first two match. The others contain the name but do not have it as their whole file
    // name: one goes on after it, one has it as a folder and one has letters in front.
    platform.processes = {"install.exe", "C:\\x\\INSTALL.EXE", "install.exe.bak",
                          "C:\\install.exe\\other.exe", "uninstall.exe"};
    EXPECT_EQ(CountProcesses(platform, "Install.exe"), 2);
}

TEST_F(InstallerTest, FirstArgumentThatIsNoFolderMeansInstall) {
    // The same argument position that selects the uninstall is ignored when the folder does not
    // exist.
    ASSERT_EQ(Run({"C:\\does\\not\\exist"}), ExitCode::Success);
    EXPECT_EQ(dialogs.asked.front().text, "Instala Kardiv V1.5 ?");
}

} // namespace
} // namespace kardiv
