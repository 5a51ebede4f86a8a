/*
 * Checks that an uninstall leaves alone what does not belong to the package. One group installs
 * over files that already exist and follows the [Criados] record from the installed script to the
 * removal. The other rewrites the installed script or varies the folder argument and looks at what
 * reaches a delete. State passes from install to uninstall through the fake platform, whose
 * program folder decides which role the next run plays.
 */
#include "uninstall_fixture.h"

#include <algorithm>

namespace kardiv {
namespace {

using Strings = std::vector<std::string>;

const std::string kInstalledScript = std::string(kInstalled) + "\\install.ini";

// The uninstall removes only the system-folder and font files that its install created.
class CreatedFilesTest : public InstallerTest {
protected:
    // Must follow an install on the same platform. The program folder is moved so that the run
    // removes files itself instead of handing over, and the one process listed is the copy itself,
    // so there is no first instance to wait for.
    ExitCode UninstallAsTemporaryCopy() {
        platform.AddFile("C:\\WINDOWS\\Temp\\install.exe", "MZ");
        platform.programFolder = "C:\\WINDOWS\\Temp";
        platform.processes = {"C:\\WINDOWS\\Temp\\install.exe"};
        dialogs = FakeDialogs();
        return Run({kInstalled});
    }
};

TEST_F(CreatedFilesTest, InstalledScriptRecordsTheFilesTheInstallCreated) {
    // The font exists before the install, so it gets replaced but stays out of [Criados], and the
    // uninstall then keeps it.
    platform.AddFile("C:\\Windows\\Fonts\\k.ttf", "the system's own font");
    ASSERT_EQ(Run(), ExitCode::Success);
    auto package = *platform.ReadWholeFile(std::string(kPkg) + "\\install.ini");
    // The installed script is the package's text with two sections appended: where it was
    // installed, and the full path of each file that was new to the system folders.
    EXPECT_EQ(*platform.ReadWholeFile(kInstalledScript),
              package + "[InstDir]\r\nC:\\Program Files\\Tavo\r\n"
                        "[Criados]\r\nC:\\Windows\\SysWOW64\\tavovcp.inf\r\n"
                        "C:\\Windows\\Sysnative\\k64.dll\r\n");
    // The record belongs to this one machine, so the script in the package must stay without it.
    EXPECT_EQ(package.find("[Criados]"), std::string::npos);

    ASSERT_EQ(UninstallAsTemporaryCopy(), ExitCode::Success);
    EXPECT_TRUE(dialogs.reports.empty());
    EXPECT_EQ(platform.files.at("C:\\Windows\\Fonts\\k.ttf").content, "font")
        << "replaced at install, kept at uninstall";
    EXPECT_FALSE(platform.HasFile("C:\\Windows\\SysWOW64\\tavovcp.inf"));
    EXPECT_FALSE(platform.HasFile("C:\\Windows\\Sysnative\\k64.dll"));
}

TEST_F(CreatedFilesTest, AFailedInstallTakesAwayOnlyWhatItCreated) {
    platform.AddFile("C:\\Windows\\SysWOW64\\tavovcp.inf", "kept, the question said no");
    platform.AddFile("C:\\Windows\\Sysnative\\k64.dll", "the system's own");
    platform.files.erase(std::string(kPkg) + "\\sys\\k64.dll"); // the run stops there
    // The No is the reply about overwriting tavovcp.inf, whose old content must survive both the
    // install and its undoing.
    dialogs.answers = {Answer::Yes, Answer::Yes, Answer::No};
    ASSERT_EQ(Run(), ExitCode::Failed);
    EXPECT_EQ(dialogs.messages.front(),
              "Abortando instalação Erro na cópia de [system64]\\sys\\k64.dll");
    // The font was absent before the run and must be absent after it; the two system files were
    // present and keep their content.
    EXPECT_FALSE(platform.HasFile("C:\\Windows\\Fonts\\k.ttf"));
    EXPECT_EQ(platform.files.at("C:\\Windows\\SysWOW64\\tavovcp.inf").content,
              "kept, the question said no");
    EXPECT_EQ(platform.files.at("C:\\Windows\\Sysnative\\k64.dll").content, "the system's own");
    EXPECT_FALSE(platform.DirectoryExists(kInstalled));

    // Nothing blocks the next install.
    platform.AddFile(std::string(kPkg) + "\\sys\\k64.dll", "dll64");
    dialogs = FakeDialogs();
    EXPECT_EQ(Run(), ExitCode::Success);
}

TEST_F(CreatedFilesTest, ScriptInstalledWithoutTheRecordRemovesEveryListedFile) {
    platform.AddFile("C:\\Windows\\Fonts\\k.ttf", "the system's own font");
    ASSERT_EQ(Run(), ExitCode::Success);
    auto& script = platform.files.at(kInstalledScript).content;
    // [Criados] is the last section, so erasing from its heading to the end removes just the
    // record.
    script.erase(script.find("[Criados]"));

    ASSERT_EQ(UninstallAsTemporaryCopy(), ExitCode::Success);
    // Same start as in the first test, opposite result: without a record the font counts as the
    // package's and is deleted, although it was there before.
    EXPECT_FALSE(platform.HasFile("C:\\Windows\\Fonts\\k.ttf"));
    EXPECT_FALSE(platform.HasFile("C:\\Windows\\SysWOW64\\tavovcp.inf"));
}

// An installed script from before the checks existed, or edited since.
TEST_F(UninstallTest, EntriesThatNameNoSingleFileNeverReachADelete) {
    // Far beyond what a Windows path can hold, so it must be refused by its length and shortened
    // in the report.
    const std::string longName(100000, 'a');
    platform.AddFile("C:\\Windows\\Fonts\\arial.ttf", "arial");
    platform.AddFile("C:\\Windows\\Fonts\\sub\\other.ttf", "a folder, not a font");
    platform.AddFile("C:\\Windows\\SysWOW64\\stdole2.tlb", "tlb");
    platform.AddFile("C:\\Users\\tec\\Desktop\\Other.lnk", "the user's");
    // This replaces the installed script and has no [Criados], so the listed entries are up for
    // removal and have to be stopped by their names.
    platform.AddFile(kInstalledScript, "[Install]\r\nKardiv V1.5\r\n"
                                       "[Fonts] \\fonts\\*.ttf \\fonts\\. \\fonts\\sub\r\n"
                                       "[system32] \\x\\std?le*.tlb \\" +
                                           longName +
                                           "\r\n"
                                           "[Desktop] \\*\r\n"
                                           "[InstDir]\r\nC:\\Program Files\\Tavo\r\n");
    ASSERT_EQ(Uninstall(), ExitCode::RemovalsFailed);
    for (const auto& path : platform.shellDeletes) {
        // A shell delete takes * and ? as patterns, so a single such path could remove arial.ttf
        // and every other font.
        EXPECT_EQ(path.find_first_of("*?"), std::string::npos) << path;
        // MAX_PATH is 260 characters with the terminating null, which leaves 259 for the text.
        EXPECT_LE(path.size(), 259u);
        // Windows resolves a last "." to the folder itself, so "Fonts\." would name the whole font
        // folder.
        EXPECT_NE(path.back(), '.') << path;
    }
    EXPECT_TRUE(platform.HasFile("C:\\Windows\\Fonts\\arial.ttf"));
    EXPECT_TRUE(platform.HasFile("C:\\Windows\\Fonts\\sub\\other.ttf"));
    EXPECT_TRUE(platform.HasFile("C:\\Windows\\SysWOW64\\stdole2.tlb"));
    EXPECT_TRUE(platform.HasFile("C:\\Users\\tec\\Desktop\\Other.lnk"));
    ASSERT_EQ(dialogs.reports.size(), 1u);
    const auto& lines = dialogs.reports[0];
    // The first six lines are compared and later ones are left open. The long name is cut to 80
    // characters plus "...", and the Desktop entry shows the ".lnk" that is added to shortcut
    // names.
    EXPECT_EQ(
        Strings(lines.begin(), lines.begin() + 6),
        (Strings{"Não foi possivel remover [Fonts] *.ttf", "Não foi possivel remover [Fonts] .",
                 "Não foi possivel remover [Fonts] sub", "Erro removendo [system32]std?le*.tlb",
                 "Erro removendo [system32]" + longName.substr(0, 80) + "...",
                 "Não foi possivel remover [Desktop] *.lnk"}));
}

TEST_F(UninstallTest, FolderArgumentIsMadeAbsoluteAndNormalFirst) {
    struct Case {
        const char* argument;
        const char* currentDirectory;
    };
    // The three spellings lead to the same folder. In the last row ".." goes from the current
    // folder up to C:\Program Files, "Tavo\Kardiv" leads down again and the final "." adds
    // nothing.
    const Case cases[] = {
        {"C:\\Program Files\\Tavo\\Kardiv\\", "C:\\"},
        {"Tavo\\Kardiv", "C:\\Program Files"},
        {"..\\Tavo\\Kardiv\\.", "C:\\Program Files\\Tavo"},
    };
    for (const auto& [argument, currentDirectory] : cases) {
        SCOPED_TRACE(argument);
        // Each row works on copies of the installed platform, so the removal in one row does not
        // empty the next.
        FakePlatform first = platform;
        FakeDialogs firstDialogs;
        // Started from the installed folder, the program is the first instance and hands over.
        first.programFolder = kInstalled;
        first.currentDirectory = currentDirectory;
        InstallSession handOver(first, firstDialogs);
        EXPECT_EQ(Timer1Timer(handOver, {argument}, ""), ExitCode::Success);
        ASSERT_EQ(first.started.size(), 1u);
        // The temporary copy gets the absolute form, so it does not depend on the current folder.
        // The final backslash must be gone as well: in front of the closing quote it would escape
        // that quote.
        EXPECT_EQ(first.started[0].parameters, "\"" + std::string(kInstalled) + "\"");

        // The same raw argument given straight to the temporary copy, which must resolve it by
        // itself too.
        FakePlatform copy = platform;
        FakeDialogs copyDialogs;
        copy.currentDirectory = currentDirectory;
        InstallSession session(copy, copyDialogs);
        EXPECT_EQ(Timer1Timer(session, {argument}, ""), ExitCode::Success);
        EXPECT_FALSE(copy.DirectoryExists(kInstalled));
        EXPECT_TRUE(copy.FilesUnder("C:\\Program Files\\Tavo").empty());
        EXPECT_EQ(copyDialogs.messages, Strings{"Fim da Desinstalação"});
    }
}

} // namespace
} // namespace kardiv
