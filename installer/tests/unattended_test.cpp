#include "installer_fixture.h"
#include "unattended.h"

namespace kardiv {
namespace {

using Strings = std::vector<std::string>;

TEST(InstallerOptions, StarOptionsAreNeverFolders) {
    auto options = ParseInstallerOptions(
        {"*unattended", "C:\\Program Files\\Tavo\\Kardiv", "*log=D:\\l.txt", "*answers=a.txt"});
    EXPECT_TRUE(options.unattended);
    // Only the argument without a star is left here, since the session takes its first plain
    // argument for a folder.
    EXPECT_EQ(options.arguments, Strings{"C:\\Program Files\\Tavo\\Kardiv"});
    EXPECT_EQ(options.logFile, "D:\\l.txt");
    EXPECT_EQ(options.answersFile, "a.txt");
    // Each option comes back quoted and with a blank before it, so the text can be appended
    // directly to a quoted folder in a command line.
    EXPECT_EQ(OptionsToPassOn(options), " \"*unattended\" \"*log=D:\\l.txt\" \"*answers=a.txt\"");

    auto plain = ParseInstallerOptions({"-unattended", "/unattended"});
    EXPECT_FALSE(plain.unattended) << "these could be folders";
    EXPECT_EQ(plain.arguments.size(), 2u);
    EXPECT_EQ(OptionsToPassOn(plain), "");
    EXPECT_EQ(ParseInstallerOptions({"*silent"}).error, "Opção desconhecida: *silent");
}

TEST(InstallerOptions, AnswersFileLinesAndErrors) {
    std::string error;
    // Blanks around key and value are dropped and case is ignored. The byte E3 is "ã" in the
    // Windows Latin code page, so "não" is accepted with and without its accent.
    auto answers = ParseAnswers("; comment\r\n# too\r\n\r\n Instala = sim\r\nsobrescrever=TODOS\r\n"
                                "Desktop=nao\r\nStart=n\xE3o\r\nDiretorio=D:\\Apps\r\n",
                                error);
    ASSERT_TRUE(answers) << error;
    EXPECT_EQ(answers->answers.at(Question::Install), Answer::Yes);
    EXPECT_EQ(answers->answers.at(Question::Overwrite), Answer::YesToAll);
    EXPECT_EQ(answers->answers.at(Question::Desktop), Answer::No);
    EXPECT_EQ(answers->answers.at(Question::Start), Answer::No);
    EXPECT_EQ(answers->installDir, "D:\\Apps");

    const std::pair<const char*, const char*> bad[] = {{"Instala=talvez", "linha 1"},
                                                       {"; c\r\nDesktop=todos", "linha 2"},
                                                       {"Outra=sim", "linha 1"},
                                                       {"Diretorio=", "linha 1"}};
    for (const auto& [text, line] : bad) {
        EXPECT_FALSE(ParseAnswers(text, error)) << text;
        EXPECT_EQ(error, std::string("Problemas no arquivo de respostas, ") + line);
    }
}

TEST_F(InstallerTest, UnattendedRunTakesAnswersAndLogsEveryText) {
    platform.AddFolder("D:\\Apps");
    UnattendedAnswers answers;
    answers.installDir = "D:\\Apps";
    // Just this question gets a reply of its own; the log below shows that the questions left out
    // of the map are answered yes.
    answers.answers[Question::Desktop] = Answer::No;
    const std::string log = "C:\\WINDOWS\\Temp\\install.log";
    UnattendedDialogs unattended(platform, answers, log);
    InstallSession session(platform, unattended);
    session.unattended = true;

    ASSERT_EQ(Timer1Timer(session, {}, ""), ExitCode::Success);
    EXPECT_TRUE(platform.HasFile("D:\\Apps\\Kardiv\\Kardiv.exe"));
    EXPECT_FALSE(platform.shortcuts.count("C:\\Users\\tec\\Desktop\\Kardiv.lnk"));
    // The folder offered first differs from installDir, so it is refused and D:\Apps is accepted
    // on the second offer. A question ends with its reply after the arrow, while a plain message
    // has none.
    EXPECT_EQ(
        *platform.ReadWholeFile(log),
        "Confirmação: Instala Kardiv V1.5 ? -> sim\r\n"
        "Confirmação: Usar \"C:\\Program Files\\Tavo\" Como diretório de instalação? -> nao\r\n"
        "Confirmação: Usar \"D:\\Apps\" Como diretório de instalação? -> sim\r\n"
        "Confirmação: ***ATENÇÂO***\r\nInstalar o driver? -> sim\r\n"
        "Confirmação: Criar atalho no Desktop para Kardiv.exe ? -> nao\r\n"
        "Confirmação: Adicionar Kardiv.exe ao Menu Iniciar ? -> sim\r\n"
        "Confirmação: Adicionar Manual.pdf ao Menu Iniciar ? -> sim\r\n"
        "Fim da Instalação\r\n");
}

TEST_F(InstallerTest, UnattendedUninstallLogsItsReport) {
    ASSERT_EQ(Run(), ExitCode::Success);
    platform.programFolder = "C:\\WINDOWS\\Temp";
    platform.undeletable.insert("C:\\Windows\\Fonts\\k.ttf");
    const std::string log = "C:\\WINDOWS\\Temp\\install.log";
    UnattendedDialogs unattended(platform, {}, log);
    InstallSession session(platform, unattended);
    EXPECT_EQ(Timer1Timer(session, {kInstalled}, ""), ExitCode::RemovalsFailed);
    auto text = *platform.ReadWholeFile(log);
    EXPECT_NE(text.find("***Relatório de desinstalação***\r\n"
                        "Não foi possivel remover [Fonts] k.ttf\r\n"),
              std::string::npos)
        << text;
    EXPECT_TRUE(text.ends_with("Fim da Desinstalação\r\n"));
}

} // namespace
} // namespace kardiv
