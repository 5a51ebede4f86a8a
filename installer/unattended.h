#pragma once

#include "installer_platform.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kardiv {

// The installer's options. They begin with "*", which no Windows file or folder name may
// hold, so no folder argument is ever taken for one:
//   *unattended       no dialogs: every question takes its default or the answers file's answer
//   *answers=FILE     the answers file
//   *log=FILE         where the messages go (default C:\WINDOWS\Temp\install.log)
struct InstallerOptions {
    bool unattended = false;
    std::string answersFile;
    std::string logFile = "C:\\WINDOWS\\Temp\\install.log";
    std::vector<std::string> arguments; // everything that is not an option
    std::string error;                  // an option this program does not know
};

InstallerOptions ParseInstallerOptions(const std::vector<std::string>& commandLine);
// The options again, as a hand-over passes them on to the temporary copy.
std::string OptionsToPassOn(const InstallerOptions& options);

// Answers file: one "key=value" a line; blank lines and lines starting with ";" or "#" are
// skipped. Keys: Instala, Desinstala, Executar, Desktop, Start, StartUp (sim/nao),
// Sobrescrever (sim/nao/todos), Diretorio (a folder).
struct UnattendedAnswers {
    std::map<Question, Answer> answers;
    std::optional<std::string> installDir;
};

// nullopt with error set when a line cannot be understood.
std::optional<UnattendedAnswers> ParseAnswers(const std::string& text, std::string& error);

// Answers every question without a window and writes every text to the log.
class UnattendedDialogs : public InstallerDialogs {
public:
    UnattendedDialogs(InstallerPlatform& platform, UnattendedAnswers answers, std::string logFile);

    Answer Ask(const DialogSpec& dialog) override;
    void PlainMessage(const std::string& text) override;
    void InformationBox(const std::string& text) override;
    std::string ChooseFolder(const std::string& proposal) override;
    void ShowReport(const std::vector<std::string>& lines) override;

    void Log(const std::string& line);

private:
    InstallerPlatform& platform_;
    UnattendedAnswers answers_;
    std::string logFile_;
};

} // namespace kardiv
