/*
 * Drives complete installs through the same entry point as the installer window and checks what a
 * technician and the machine would see: exit code, questions, messages, files, registry, programs
 * and shortcuts. Answers are queued by position, so a change in the order of the questions shifts
 * the meaning of the queues: install, directory, then overwrite questions, the driver and the
 * shortcuts. Tests with a table run their rows on copies of the prepared platform, so one row
 * cannot influence the next. Failure tests compare the state with the one before the run to prove
 * the undo.
 */
#include "install_run.h"
#include "installer_fixture.h"

#include <algorithm>
#include <functional>

namespace kardiv {
namespace {

using Strings = std::vector<std::string>;

// The full successful run with the sample script. The exact lists below also catch an extra
// question, message or progress step, not just a missing one.
TEST_F(InstallerTest, InstallsThePackageWhereTheScriptSays) {
    ASSERT_EQ(Run(), ExitCode::Success);

    EXPECT_EQ(platform.label, "Detectado Win7-64");
    // Six questions in this order; the answer queues of the other tests rely on it.
    EXPECT_EQ(
        dialogs.AskedTexts(),
        (Strings{"Instala Kardiv V1.5 ?",
                 "Usar \"C:\\Program Files\\Tavo\" Como diretório de instalação?",
                 "***ATENÇÂO***\r\nInstalar o driver?", "Criar atalho no Desktop para Kardiv.exe ?",
                 "Adicionar Kardiv.exe ao Menu Iniciar ?",
                 "Adicionar Manual.pdf ao Menu Iniciar ?"}));
    EXPECT_EQ(dialogs.messages, Strings{"Fim da Instalação"});
    // The 0 comes from StartSequence and the 100 from the end of RunScript; the values between are
    // reported during the install itself.
    EXPECT_EQ(platform.progress,
              (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 75, 80, 90, 100}));
    EXPECT_EQ(platform.caption, "Instalação TAVO V2.4 -100%");

    // The package folder may be read-only media: only the installed copy records the directory
    // and the system-folder and font files the install created.
    EXPECT_EQ(platform.ReadWholeFile(std::string(kPkg) + "\\install.ini"), kSampleScript);
    EXPECT_EQ(platform.ReadWholeFile(std::string(kInstalled) + "\\install.ini"),
              kSampleScript + "[InstDir]\r\nC:\\Program Files\\Tavo\r\n"
                              "[Criados]\r\nC:\\Windows\\Fonts\\k.ttf\r\n"
                              "C:\\Windows\\SysWOW64\\tavovcp.inf\r\n"
                              "C:\\Windows\\Sysnative\\k64.dll\r\n");
    EXPECT_TRUE(platform.HasFile(std::string(kInstalled) + "\\manuais\\Manual.pdf"));
    EXPECT_FALSE(platform.HasFile(std::string(kInstalled) + "\\tmp.txt")) << "cleaned up";

    auto key = std::string(kUninstallRoot) + "\\Kardiv V1.5";
    EXPECT_EQ(platform.registry[key]["DisplayName"], "Kardiv V1.5");
    EXPECT_EQ(platform.registry[key]["InstallLocation"], "\"C:\\Program Files\\Tavo\\Kardiv\"");
    // The command hands the installed folder to install.exe as its argument. StartSequence takes
    // an existing folder there as the sign to uninstall, so without it the entry would start
    // another install.
    EXPECT_EQ(
        platform.registry[key]["UninstallString"],
        "\"C:\\Program Files\\Tavo\\Kardiv\\install.exe\" \"C:\\Program Files\\Tavo\\Kardiv\"");
    EXPECT_EQ(platform.registry[key]["DisplayVersion"], "1.5");
    EXPECT_EQ(platform.registry[key]["Publisher"], "Tavo");
    EXPECT_EQ(platform.registry[key]["DisplayIcon"], std::string(kInstalled) + "\\Kardiv.exe");

    EXPECT_TRUE(platform.HasFile("C:\\Windows\\Fonts\\k.ttf"));
    auto inf = platform.files.at("C:\\Windows\\SysWOW64\\tavovcp.inf");
    // 20000 bytes need several chunks, so a lost, repeated or misplaced chunk that changes the
    // length would show here.
    EXPECT_EQ(inf.content, std::string(20000, 'i'));
    EXPECT_EQ(inf.time, 77) << "the source's time stamp";
    EXPECT_TRUE(platform.HasFile("C:\\Windows\\Sysnative\\k64.dll"));

    // Asserted, not just expected, because the indexes below would run past the end of a shorter
    // list.
    ASSERT_EQ(platform.started.size(), 2u);
    EXPECT_EQ(platform.started[0].file, "pnputil");
    // The quotes enclose the parameters as a whole, and a program without parameters still
    // receives an empty pair, as the second start shows.
    EXPECT_EQ(platform.started[0].parameters, "\"-a driver.inf\"");
    EXPECT_EQ(platform.started[1].file, std::string(kPkg) + "\\portdrv.exe");
    EXPECT_EQ(platform.started[1].parameters, "\"\"");
    EXPECT_TRUE(platform.started[1].wait);

    // A missing link makes at throw, which fails the test here.
    auto desktop = platform.shortcuts.at("C:\\Users\\tec\\Desktop\\Kardiv.lnk");
    EXPECT_EQ(desktop.first, std::string(kInstalled) + "\\Kardiv.exe");
    auto manual =
        platform.shortcuts.at("C:\\ProgramData\\Start Menu\\Programs\\Kardiv V1.5\\Manual.lnk");
    EXPECT_EQ(manual.first, std::string(kInstalled) + "\\manuais\\Manual.pdf");
    // The working directory is the folder of the target, not the root of the installed package.
    EXPECT_EQ(manual.second, std::string(kInstalled) + "\\manuais");
}

// The 64-bit file and pnputil drop out, while the ordinary system file and portdrv.exe remain. The
// fake names the same system folder in both cases, hence SysWOW64 here as well.
TEST_F(InstallerTest, ThirtyTwoBitWindowsSkipsSystem64AndReadsItsOwnExecSection) {
    platform.wow64 = false;
    ASSERT_EQ(Run(), ExitCode::Success);
    EXPECT_EQ(platform.label, "Detectado Win7-32");
    EXPECT_TRUE(platform.HasFile("C:\\Windows\\SysWOW64\\tavovcp.inf"));
    EXPECT_FALSE(platform.HasFile("C:\\Windows\\Sysnative\\k64.dll"));
    ASSERT_EQ(platform.started.size(), 1u);
    EXPECT_EQ(platform.started[0].file, std::string(kPkg) + "\\portdrv.exe");
}

// "No" throws ProgramEnd, which RunScript does not catch, so neither a failure text nor the final
// message appears. AskYesNo compares with No alone, so Cancel counts as consent.
TEST_F(InstallerTest, InstallQuestionNoEndsSilentlyButClosingItGoesOn) {
    dialogs.answers = {Answer::No};
    EXPECT_EQ(Run(), ExitCode::Declined);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(platform.DirectoryExists(kInstalled));

    // The first run used up its one answer, so this queue starts afresh; the questions after
    // Cancel get the default Yes.
    dialogs.answers = {Answer::Cancel};
    EXPECT_EQ(Run(), ExitCode::Success);
    EXPECT_TRUE(platform.DirectoryExists(kInstalled));
}

// LoadInstallScript returns false without an error, so RunScript reports success and the normal
// final message follows. A script that exists but is unusable is a failure instead; see the rows
// "empty" and "binary" below.
TEST_F(InstallerTest, MissingScriptIsNothingToDo) {
    platform.files.erase(std::string(kPkg) + "\\install.ini");
    EXPECT_EQ(Run(), ExitCode::Success);
    EXPECT_EQ(dialogs.messages, Strings{"Fim da Instalação"});
    EXPECT_TRUE(dialogs.asked.empty());
}

// Detect ends the run before the lock is claimed or the script is read, so the "Falha 3" message
// does not follow.
TEST_F(InstallerTest, FailingSixtyFourBitQueryEndsWithItsText) {
    platform.wow64 = std::nullopt;
    EXPECT_EQ(Run(), ExitCode::Failed);
    EXPECT_EQ(dialogs.messages, Strings{"Invalid handle"});
}

// A "V" ends the product name with or without a number after it, and a space before it is
// optional. The last three names come back whole: one carries no version, and the other two have
// no word with letters in front of it.
TEST(PackageBaseName, KeepsTheProductBeforeTheVersion) {
    const std::pair<const char*, const char*> cases[] = {
        {"Kardiv V1.5", "Kardiv"},  {"Kardiv-2 V3", "Kardiv"},    {"TavoV2", "Tavo"},
        {"Leitor x V", "Leitor x"}, {"Sem versao", "Sem versao"}, {"V1.0", "V1.0"},
        {"12 V1", "12 V1"},
    };
    for (const auto& [name, base] : cases) {
        EXPECT_EQ(PackageBaseName(name), base) << name;
    }
}

// The match ignores case and finds the product name inside a longer entry: "Kardiv" from "Kardiv
// V1.5" is found in "Old KARDIV v1.0".
TEST_F(InstallerTest, AnEarlierInstallationOfTheProductBlocksInAnyCase) {
    platform.CreateKey(std::string(kUninstallRoot) + "\\Old KARDIV v1.0");
    EXPECT_EQ(Run(), ExitCode::Aborted);
    EXPECT_EQ(dialogs.messages,
              Strings{"É necessário desinstalar \"Old KARDIV v1.0\"\r\n(Painel de Controle, "
                      "Programas e Recursos / Adicionar ou remover programas: \"Old KARDIV "
                      "v1.0\")\r\nAbortando..."});
    // The refusal comes before the default directory is made, so nothing needs to be undone.
    EXPECT_FALSE(platform.DirectoryExists("C:\\Program Files\\Tavo"));

    platform.registry.erase(std::string(kUninstallRoot) + "\\Old KARDIV v1.0");
    ASSERT_EQ(Run(), ExitCode::Success);
    // Messages pile up over the runs of one test; without this the last comparison would see the
    // earlier ones too.
    dialogs.messages.clear();
    EXPECT_EQ(Run(), ExitCode::Aborted) << "its own entry blocks a second install";
    EXPECT_EQ(dialogs.messages,
              Strings{"É necessário desinstalar \"Kardiv V1.5\"\r\n(Painel de Controle, "
                      "Programas e Recursos / Adicionar ou remover programas: \"Kardiv "
                      "V1.5\")\r\nAbortando..."});
}

TEST_F(InstallerTest, DirectoryQuestionOpensTheFolderDialogAndAsksAgain) {
    platform.AddFolder("D:\\Apps");
    // Yes to the install, then two refusals of the proposed directory, then consent. Each No takes
    // one entry from folderChoices.
    dialogs.answers = {Answer::Yes, Answer::No, Answer::No, Answer::Yes};
    dialogs.folderChoices = {"C:\\Program Files\\Tavo", "D:\\Apps"};
    ASSERT_EQ(Run(), ExitCode::Success);
    auto texts = dialogs.AskedTexts();
    EXPECT_EQ(texts[1], "Usar \"C:\\Program Files\\Tavo\" Como diretório de instalação?");
    EXPECT_EQ(texts[2], texts[1]) << "a cancelled folder dialog proposes the same folder";
    EXPECT_EQ(texts[3], "Usar \"D:\\Apps\" Como diretório de instalação?");
    EXPECT_TRUE(platform.HasFile("D:\\Apps\\Kardiv\\Kardiv.exe"));
    EXPECT_FALSE(platform.DirectoryExists("C:\\Program Files\\Tavo")) << "made and not used";
    EXPECT_EQ(platform.registry[std::string(kUninstallRoot) + "\\Kardiv V1.5"]["InstallLocation"],
              "\"D:\\Apps\\Kardiv\"");
}

// The folder dialog and the answers file may name a directory that is not there yet.
TEST_F(InstallerTest, ANewInstallDirectoryIsMadeWithThePackageFolderInIt) {
    // One missing level, then three. MakeDirectory refuses a folder without a parent, so the
    // deeper path works only if the levels are made from the top down.
    for (const std::string chosen : {"C:\\Outro", "C:\\Outro\\Sub\\Mais"}) {
        SCOPED_TRACE(chosen);
        FakePlatform fresh = platform;
        FakeDialogs freshDialogs;
        // Yes to the install, No to the default directory, then Yes to the folder chosen in the
        // dialog.
        freshDialogs.answers = {Answer::Yes, Answer::No, Answer::Yes};
        freshDialogs.folderChoices = {chosen};
        InstallSession session(fresh, freshDialogs);
        ASSERT_EQ(Timer1Timer(session, {}, ""), ExitCode::Success);
        EXPECT_TRUE(fresh.HasFile(chosen + "\\Kardiv\\install.exe"));
        EXPECT_TRUE(fresh.HasFile(chosen + "\\Kardiv\\install.ini"));
        // Were the chosen directory still missing at the copy, ShellCopy would turn it into the
        // copy itself and install.exe would lie directly in it.
        EXPECT_FALSE(fresh.HasFile(chosen + "\\install.exe"))
            << "the package in a folder of its own";
        EXPECT_EQ(freshDialogs.messages, Strings{"Fim da Instalação"});
    }
}

// The chosen path lacks two levels, so the undo has to remove "C:\Outro" as well as
// "C:\Outro\Sub". In the last row just the outer one can be made, and it has to go again too.
TEST_F(InstallerTest, AStoppedCopyIntoANewDirectoryTakesAwayEveryFolderItMade) {
    const struct {
        const char* name;
        std::function<void(FakePlatform&)> fault;
        std::string error;
    } rows[] = {
        {"cancelled", [](FakePlatform& p) { p.shellCopyFails = true; }, "Copia cancelada"},
        {"disk full", [](FakePlatform& p) { p.diskFull = true; },
         "Copia cancelada: disco cheio em C:\\Outro\\Sub"},
        {"not creatable", [](FakePlatform& p) { p.uncreatable.insert("C:\\Outro\\Sub"); },
         "Não consegue criar C:\\Outro\\Sub"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakePlatform fresh = platform;
        FakeDialogs freshDialogs;
        row.fault(fresh);
        freshDialogs.answers = {Answer::Yes, Answer::No, Answer::Yes};
        freshDialogs.folderChoices = {"C:\\Outro\\Sub"};
        InstallSession session(fresh, freshDialogs);
        EXPECT_EQ(Timer1Timer(session, {}, ""), ExitCode::Failed);
        // Two messages: the reason from the handler in RunScript, then the general failure text
        // from StartSequence.
        EXPECT_EQ(freshDialogs.messages,
                  (Strings{"Abortando instalação " + row.error, "Falha 3 na Instalação"}));
        // The faults of these rows set switches and change no stored state, so the untouched
        // fixture platform serves as the expected result.
        EXPECT_EQ(fresh.files, platform.files);
        EXPECT_EQ(fresh.folders, platform.folders);
        EXPECT_EQ(fresh.registry, platform.registry);
    }
}

// A package copied from a CD: every file carries the read-only mark, and the folder copy keeps it
// on what it copies.
TEST_F(InstallerTest, APackageFromReadOnlyMediaIsCleanedUpAndUndoneDespiteTheMark) {
    // FilesUnder returns a copy, and AddFile sets no mark, so the marks have to be added one by
    // one.
    for (const auto& path : platform.FilesUnder(kPkg)) {
        platform.readOnly.insert(path);
    }
    // Copied before the first run, so the second half starts from the same read-only package on a
    // machine without an installation.
    FakePlatform stopped = platform;
    ASSERT_EQ(Run(), ExitCode::Success);
    EXPECT_EQ(dialogs.messages, Strings{"Fim da Instalação"});
    EXPECT_FALSE(platform.HasFile(std::string(kInstalled) + "\\tmp.txt"));
    EXPECT_TRUE(platform.readOnly.count(std::string(kPkg) + "\\tmp.txt"))
        << "the package as it was";

    FakeDialogs stoppedDialogs;
    // The font failure stops this run, and the undo then has to delete copies that still carry the
    // read-only mark.
    stopped.uncreatable.insert("C:\\Windows\\Fonts\\k.ttf");
    InstallSession session(stopped, stoppedDialogs);
    EXPECT_EQ(Timer1Timer(session, {}, ""), ExitCode::Failed);
    EXPECT_FALSE(stopped.DirectoryExists(kInstalled));
    EXPECT_FALSE(stopped.DirectoryExists("C:\\Program Files\\Tavo"));
}

// The default directory is made before the question is asked. Choosing another folder removes it,
// but Abort leaves it in place and shows no message.
TEST_F(InstallerTest, AbortInTheDirectoryQuestionEndsAndKeepsTheMadeDefault) {
    dialogs.answers = {Answer::Yes, Answer::Abort};
    EXPECT_EQ(Run(), ExitCode::Aborted);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(platform.DirectoryExists("C:\\Program Files\\Tavo"));
    EXPECT_FALSE(platform.registry.count(std::string(kUninstallRoot) + "\\Kardiv V1.5"));
}

// One way to break an install: fault is applied to a fresh platform, and error is the text
// expected after "Abortando instalação ". infoBox says whether an information box comes in
// addition to the messages.
struct FailureRow {
    const char* name;
    std::function<void(FakePlatform&)> fault;
    std::string error;
    bool infoBox = false;
    bool undone = true; // false: the fault also keeps the undo from removing a file
};

TEST_F(InstallerTest, EveryFailureStopsTheRunWithItsText) {
    // The row lambdas capture these strings by reference, so they must be declared before the
    // table and outlive it.
    const std::string sys = "C:\\Windows\\SysWOW64\\tavovcp.inf";
    const std::string script = std::string(kPkg) + "\\install.ini";
    // In the row "disk full" the limit of 10000 lets the first 8192 bytes of the .inf through and
    // refuses the next chunk, so a partly written file has to be undone. The row "disk full in the
    // shell copy" fails earlier, with the package files already made but empty.
    const FailureRow rows[] = {
        {"registry", [](FakePlatform& p) { p.registryReadOnly = true; },
         "Erro Registro Kardiv V1.5"},
        {"shell copy", [](FakePlatform& p) { p.shellCopyFails = true; }, "Copia cancelada"},
        {"disk full in the shell copy", [](FakePlatform& p) { p.diskFull = true; },
         "Copia cancelada: disco cheio em C:\\Program Files\\Tavo"},
        {"font missing",
         [](FakePlatform& p) { p.files.erase(std::string(kPkg) + "\\fonts\\k.ttf"); },
         "Erro na cópia de [Fonts]\\fonts\\k.ttf", true},
        {"system file missing",
         [](FakePlatform& p) { p.files.erase(std::string(kPkg) + "\\sys\\k64.dll"); },
         "Erro na cópia de [system64]\\sys\\k64.dll", true},
        {"target in use",
         [&](FakePlatform& p) {
             // The old file must exist and resist deletion: the unanswered overwrite question
             // counts as Yes, so the run gets as far as removing it.
             p.AddFile(sys, "old");
             p.undeletable.insert(sys);
         },
         sys + " em uso???, finalize todos os programas"},
        {"source unreadable",
         [](FakePlatform& p) { p.unstartable.insert(std::string(kPkg) + "\\sys\\tavovcp.inf"); },
         "Não consegue abrir C:\\pkg\\Kardiv\\sys\\tavovcp.inf"},
        {"target not creatable", [&](FakePlatform& p) { p.uncreatable.insert(sys); },
         "Não consegue criar " + sys},
        {"disk full", [](FakePlatform& p) { p.writeFailsAfter = 10000; },
         "Não consegue gravar " + sys},
        {"exec program missing",
         [](FakePlatform& p) { p.files.erase(std::string(kPkg) + "\\portdrv.exe"); },
         "Erro executando portdrv.exe"},
        {"shortcut not saved",
         [](FakePlatform& p) { p.uncreatable.insert("C:\\Users\\tec\\Desktop\\Kardiv.lnk"); },
         "Erro na cópia de [Desktop]\\Kardiv.exe"},
        {"clean-up fails",
         [](FakePlatform& p) { p.undeletable.insert(std::string(kInstalled) + "\\tmp.txt"); },
         "Erro apagando [CleanUp]" + std::string(kInstalled) + "\\tmp.txt", false, false},
        {"clean-up leaves the package",
         [&](FakePlatform& p) {
             auto text = kSampleScript;
             // Swaps the eight characters of "\tmp.txt" for a path that climbs two levels: from
             // "C:\Program Files\Tavo\Kardiv" it would reach "C:\Program Files\x", outside the
             // package, and the run has to refuse it.
             text.replace(text.find("\\tmp.txt"), 8, "\\..\\..\\x");
             p.AddFile(script, text);
         },
         "Erro apagando [CleanUp]" + std::string(kInstalled) + "\\..\\..\\x"},
        {"no [Install]", [&](FakePlatform& p) { p.AddFile(script, "[Fonts] \\a.ttf\r\n"); },
         "Problemas no arquivo install.ini"},
        {"empty", [&](FakePlatform& p) { p.AddFile(script, ""); },
         "Problemas no arquivo install.ini"},
        {"binary",
         [&](FakePlatform& p) { p.AddFile(script, std::string("MZ\x90\0\x03\0\xff", 7)); },
         "Problemas no arquivo install.ini"},
        {"installed script not writable",
         [&](FakePlatform& p) { p.uncreatable.insert(std::string(kInstalled) + "\\install.ini"); },
         "Não consegue criar " + std::string(kInstalled) + "\\install.ini"},
        {"second shortcut not saved",
         [](FakePlatform& p) {
             // By this point the desktop link and the first Start entry have been saved, so the
             // undo has to take back shortcuts as well as files.
             p.uncreatable.insert("C:\\ProgramData\\Start Menu\\Programs\\Kardiv V1.5\\Manual.lnk");
         },
         "Erro na cópia de [Start]\\manuais\\Manual.pdf"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakePlatform fresh = platform;
        FakeDialogs freshDialogs;
        row.fault(fresh);
        // Taken after the fault, because some faults add, replace or erase files themselves; the
        // undo has to restore that state and not the fixture's.
        auto files = fresh.files;
        auto registry = fresh.registry;
        InstallSession session(fresh, freshDialogs);
        EXPECT_EQ(Timer1Timer(session, {}, ""), ExitCode::Failed);
        EXPECT_EQ(freshDialogs.messages,
                  (Strings{"Abortando instalação " + row.error, "Falha 3 na Instalação"}));
        EXPECT_EQ(freshDialogs.infoBoxes.size(), row.infoBox ? 1u : 0u);
        // RunScript sets 100 behind its catch block, so a failed run fills the progress display
        // too.
        EXPECT_EQ(fresh.progress.back(), 100);
        // Nothing of the stopped run stays to block the next install or to point an uninstall
        // entry at files that never arrived.
        EXPECT_EQ(fresh.registry, registry);
        if (row.undone) {
            EXPECT_EQ(fresh.files, files);
            EXPECT_FALSE(fresh.DirectoryExists(kInstalled));
            EXPECT_FALSE(fresh.DirectoryExists("C:\\Program Files\\Tavo"));
        }
        // Outside the condition on purpose of coverage: the Start subfolder has to be gone even in
        // the row whose fault keeps a file from being removed.
        EXPECT_FALSE(fresh.DirectoryExists("C:\\ProgramData\\Start Menu\\Programs\\Kardiv V1.5"));
    }
}

// A program's exit code does not stop the install; it is gathered and decides the last message and
// the exit code. Code 5 has a system text, which is appended, while 1 has none and stays a bare
// number. 3010 counts as a request for a restart and not as an error.
TEST_F(InstallerTest, ExecProgramsExitCodesReachTheLastMessage) {
    const std::string portdrv = std::string(kPkg) + "\\portdrv.exe";
    const struct {
        unsigned long code;
        ExitCode exit;
        std::string message;
    } rows[] = {
        {0, ExitCode::Success, "Fim da Instalação"},
        {5, ExitCode::ProgramFailed,
         "Instalação terminada com erros:\r\nportdrv.exe terminou com o código 5: Acesso negado."},
        {1, ExitCode::ProgramFailed,
         "Instalação terminada com erros:\r\nportdrv.exe terminou com o código 1"},
        {3010, ExitCode::RestartNeeded,
         "Fim da Instalação\r\nReinicie o computador para concluir a instalação."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        FakePlatform fresh = platform;
        FakeDialogs freshDialogs;
        // StartProgram looks the code up under the full path it was given, so the bare name would
        // have no effect.
        fresh.exitCodes[portdrv] = row.code;
        InstallSession session(fresh, freshDialogs);
        EXPECT_EQ(Timer1Timer(session, {}, ""), row.exit);
        EXPECT_EQ(freshDialogs.messages, Strings{row.message});
        EXPECT_TRUE(fresh.HasFile("C:\\Users\\tec\\Desktop\\Kardiv.lnk")) << "the run went on";
    }
}

// Two runs over existing files: the first keeps one system file and replaces the other, the second
// replaces both after a single YesToAll. The font is replaced without a question.
TEST_F(InstallerTest, OverwriteQuestionsKeepReplaceOrReplaceAll) {
    platform.AddFile("C:\\Windows\\Fonts\\k.ttf", "old font");
    platform.AddFile("C:\\Windows\\SysWOW64\\tavovcp.inf", "old inf");
    platform.AddFile("C:\\Windows\\Sysnative\\k64.dll", "old dll");

    // After install and directory, No keeps tavovcp.inf; the question about k64.dll finds the
    // queue empty and gets Yes.
    dialogs.answers = {Answer::Yes, Answer::Yes, Answer::No};
    ASSERT_EQ(Run(), ExitCode::Success);
    EXPECT_EQ(platform.files["C:\\Windows\\Fonts\\k.ttf"].content, "font") << "fonts forced";
    EXPECT_EQ(platform.files["C:\\Windows\\SysWOW64\\tavovcp.inf"].content, "old inf");
    EXPECT_EQ(dialogs.asked[2].text,
              "Arquivo C:\\Windows\\SysWOW64\\tavovcp.inf já existe, sobreescrever?");
    EXPECT_EQ(dialogs.asked[3].text,
              "Arquivo C:\\Windows\\Sysnative\\k64.dll já existe, sobreescrever?");
    EXPECT_EQ(platform.files["C:\\Windows\\Sysnative\\k64.dll"].content, "dll64");

    // The entry of the first run would block the second with ExitCode::Aborted.
    platform.registry.erase(std::string(kUninstallRoot) + "\\Kardiv V1.5");
    platform.AddFile("C:\\Windows\\SysWOW64\\tavovcp.inf", "old inf");
    platform.AddFile("C:\\Windows\\Sysnative\\k64.dll", "old dll");
    // Restarts the indexes, so asked[3] below is the question right after the one answered with
    // YesToAll.
    dialogs.asked.clear();
    dialogs.answers = {Answer::Yes, Answer::Yes, Answer::YesToAll};
    ASSERT_EQ(Run(), ExitCode::Success);
    EXPECT_EQ(platform.files["C:\\Windows\\SysWOW64\\tavovcp.inf"].content.size(), 20000u);
    EXPECT_EQ(platform.files["C:\\Windows\\Sysnative\\k64.dll"].content, "dll64");
    EXPECT_EQ(dialogs.asked[3].text, "***ATENÇÂO***\r\nInstalar o driver?") << "no second question";
}

TEST_F(InstallerTest, CopiesInChunksOf8192Bytes) {
    ASSERT_EQ(Run(), ExitCode::Success);
    // 20000 bytes of the .inf: two full chunks and the rest
    const std::vector<std::size_t> inf{8192, 8192, 3616};
    auto& chunks = platform.chunkSizes;
    // The list also holds chunks of other files, so the three sizes are searched for as an
    // unbroken sequence.
    EXPECT_NE(std::search(chunks.begin(), chunks.end(), inf.begin(), inf.end()), chunks.end());
}

TEST_F(InstallerTest, ExecAndShortcutQuestionsAnsweredNoSkipWhatTheyShould) {
    // A label entry after the asked one shows that "no" skips the rest of the section.
    auto script = kSampleScript;
    // Inserting before the next section header makes this the last entry of the section in front
    // of it, behind the question that gets No.
    script.insert(script.find("[R_execW764]"), "-Depois\r\n\\cleanup.exe\r\n");
    Package("install.ini", script);
    // install, directory, exec question: no; desktop: no; both Start entries: yes
    dialogs.answers = {Answer::Yes, Answer::Yes, Answer::No, Answer::No};
    ASSERT_EQ(Run(), ExitCode::Success);
    ASSERT_EQ(platform.started.size(), 1u)
        << "the label entry before the question ran, the asked one and the rest did not";
    EXPECT_EQ(platform.started[0].file, "pnputil");
    // No to the desktop link drops that link alone; the two Start entries still get the default
    // Yes, and the No to the driver did not end the install either.
    EXPECT_FALSE(platform.shortcuts.count("C:\\Users\\tec\\Desktop\\Kardiv.lnk"));
    EXPECT_EQ(platform.shortcuts.size(), 2u);
}

TEST_F(InstallerTest, AnotherRunHoldingTheMachineRefusesThisOneBeforeItAsks) {
    platform.otherRunHolds = true;
    // A copy of the whole machine, taken before the run, proves below that the refusal left no
    // trace.
    auto before = platform;
    EXPECT_EQ(Run(), ExitCode::Aborted);
    EXPECT_EQ(dialogs.messages,
              Strings{"Outra instalação ou desinstalação está em andamento: aguarde o fim dela e "
                      "comece esta de novo.\r\nAbortando..."});
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(platform.files, before.files);
    EXPECT_EQ(platform.folders, before.folders);
    EXPECT_EQ(platform.registry, before.registry);
    // The wait is 0 because the working folder is not the hand-over folder; a hand-over copy would
    // ask for 10000 milliseconds.
    EXPECT_EQ(platform.lockWaits, std::vector<unsigned>{0}) << "refused at once";
}

TEST_F(InstallerTest, PackageAtADriveRootIsRefused) {
    // With "C:" as the working folder the script path becomes "C:\install.ini", so the script is
    // found and the refusal is about the folder and not a missing script.
    platform.programFolder = "C:";
    platform.AddFile("C:\\install.ini", kSampleScript);
    EXPECT_EQ(Run(), ExitCode::Failed);
    // Looks at the first message alone, since the general failure text follows it.
    EXPECT_EQ(dialogs.messages.front(), "Abortando instalação Pasta do pacote inválida: C:");
}

} // namespace
} // namespace kardiv
