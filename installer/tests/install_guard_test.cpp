/*
 * Feeds the installer scripts it has to refuse, then checks the message and that the simulated
 * machine is unchanged. A shared helper runs each script on a copy of the fixture's platform, so
 * no case sees what another did. One case runs on the fixture itself, because its path only grows
 * too long once a directory has been chosen.
 */
#include "installer_fixture.h"

#include <algorithm>

namespace kardiv {
namespace {

using Strings = std::vector<std::string>;

// Scripts that would make the installer touch what the user did not ask for are refused
// before anything is done: no uninstall entry, no recorded directory, no copied file.
class InstallGuardTest : public InstallerTest {
protected:
    // The fixture's platform stays unused as the reference for comparison. The fresh dialogs
    // answer Yes throughout, so a refusal cannot come from a declined question.
    void ExpectRefusedUntouched(const std::string& script, const std::string& error) {
        FakePlatform fresh = platform;
        FakeDialogs freshDialogs;
        auto path = std::string(kPkg) + "\\install.ini";
        // Replaces the script the fixture already has; if the path were new, the file count below
        // would differ by one.
        fresh.AddFile(path, script);
        InstallSession session(fresh, freshDialogs);
        EXPECT_EQ(Timer1Timer(session, {}, ""), ExitCode::Failed);
        // Exactly two messages: the abort text from RunScript, then the closing one from
        // StartSequence.
        EXPECT_EQ(freshDialogs.messages,
                  (Strings{"Abortando instalação " + error, "Falha 3 na Instalação"}));
        EXPECT_EQ(fresh.registry, platform.registry);
        EXPECT_EQ(fresh.files.at(path).content, script) << "no directory recorded";
        EXPECT_EQ(fresh.files.size(), platform.files.size());
        EXPECT_TRUE(fresh.shellDeletes.empty());
    }
};

TEST_F(InstallGuardTest, EntriesThatNameNoSingleFileAreRefusedInEverySection) {
    // On the left the script line, on the right the section and entry as the error quotes them.
    const std::pair<const char*, const char*> cases[] = {
        {"[Fonts] \\fonts\\*.ttf", "[Fonts]: \\fonts\\*.ttf"},
        {"[system64] \\x\\std?le*.tlb", "[system64]: \\x\\std?le*.tlb"},
        {"[system32] \\sys\\", "[system32]: \\sys\\"},
        {"[Desktop] \\*", "[Desktop]: \\*"},
        {"[Start] \\..", "[Start]: \\.."},
        {"[StartUp] \\manuais\\.", "[StartUp]: \\manuais\\."},
        {"[CleanUp] *", "[CleanUp]: *"},
        {"[CleanUp] \\", "[CleanUp]: \\"},
        {"[CleanUp] \\*\\tmp.txt", "[CleanUp]: \\*\\tmp.txt"},
    };
    for (const auto& [section, shown] : cases) {
        SCOPED_TRACE(section);
        ExpectRefusedUntouched("[Install]\r\nKardiv V1.5\r\n" + std::string(section) + "\r\n",
                               std::string("Erro em ") + shown + " não é o nome de um arquivo");
    }
}

TEST_F(InstallGuardTest, PackageNamesThatAreNoFolderNameAreRefused) {
    // Covers parent steps, separators, trailing dots, characters Windows forbids in names, device
    // names with and without an extension, and an empty name.
    const char* names[] = {"..\\..\\..\\..\\..\\windows",
                           "Tavo\\Kardiv",
                           "Tavo/Kardiv",
                           "Kardiv..",
                           "..",
                           "Kardiv: V1.5",
                           "Kardiv <V1.5>",
                           "Kardiv|V1.5",
                           "Kardiv \"V1.5\"",
                           "Kardiv V1.5?",
                           "CON",
                           "nul.txt",
                           "COM1",
                           ""};
    for (const std::string name : names) {
        SCOPED_TRACE(name);
        // A usable "[Desktop]" entry stands first, so a shortcut made before the name was checked
        // would show up as an extra file.
        ExpectRefusedUntouched("[Desktop] \\Kardiv.exe\r\n[Install] " + name + "\r\n",
                               "Problemas no arquivo install.ini: nome de pacote inválido \"" +
                                   name + "\"");
    }
}

TEST_F(InstallGuardTest, PathsLongerThanWindowsTakesAreRefusedWithTheirStart) {
    const std::string longName(100000, 'a');
    // The message quotes only the first 80 characters of the joined path, package folder included.
    ExpectRefusedUntouched("[Install]\r\nKardiv V1.5\r\n[Fonts] \\" + longName + "\r\n",
                           "Erro em [Fonts]: caminho longo demais " +
                               (std::string(kPkg) + "\\" + longName).substr(0, 80) + "...");

    // Short enough in the package folder, too long once joined to the chosen directory.
    platform.programFolder = "C:\\p";
    // "C:\p\" and 240 letters make 245 characters, below the usual Windows limit of 260. The
    // folder chosen below has 33, so the same entry then needs at least 274.
    platform.AddFile("C:\\p\\install.ini",
                     "[Install]\r\nKardiv V1.5\r\n[Desktop] \\" + std::string(240, 'b') + "\r\n");
    dialogs.folderChoices = {"C:\\" + std::string(30, 'd')};
    platform.AddFolder(dialogs.folderChoices.front());
    dialogs.answers = {Answer::Yes, Answer::No, Answer::Yes};
    EXPECT_EQ(Run(), ExitCode::Failed);
    // The "C:\ddd" shows that the refused path was built from the chosen directory and not from
    // the package folder.
    EXPECT_TRUE(dialogs.messages.front().starts_with(
        "Abortando instalação Erro em [Desktop]: caminho longo demais C:\\ddd"));
    EXPECT_FALSE(platform.registry.count(std::string(kUninstallRoot) + "\\Kardiv V1.5"));
}

TEST_F(InstallGuardTest, CleanUpReachesOnlyIntoTheInstalledPackage) {
    platform.AddFolder("C:\\Program Files\\Tavo\\KardivData");
    // One entry is joined without a backslash, one steps up directly, and one goes down a level
    // and then up two.
    const char* entries[] = {"Data", "\\..\\KardivData", "\\sub\\..\\..\\Other\\x"};
    for (const std::string entry : entries) {
        SCOPED_TRACE(entry);
        // An acceptable entry comes first, so the whole list has to be checked before anything is
        // deleted.
        ExpectRefusedUntouched("[Install]\r\nKardiv V1.5\r\n[CleanUp] \\tmp.txt " + entry + "\r\n",
                               "Erro apagando [CleanUp]" + std::string(kInstalled) + entry);
    }
}

} // namespace
} // namespace kardiv
