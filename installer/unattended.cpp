/*
 * Turns the command line and an answers file into settings, then uses them to run the installer's
 * dialogs without a window. Options are split from plain arguments first; the answers text is
 * parsed line by line into a map of answers and an optional folder. UnattendedDialogs takes that
 * result, replies from it or with a default, and appends what a user would have seen to the log.
 */
#include "unattended.h"

#include "path_text.h"

#include <sstream>

namespace kardiv {

namespace {
// Keys stand in upper case because ParseLine folds the key before the lookup. DIRETORIO is handled
// apart, since its value is a folder and not an answer.
const std::map<std::string, Question> kKeys{
    {"INSTALA", Question::Install},       {"DESINSTALA", Question::Uninstall},
    {"EXECUTAR", Question::Exec},         {"DESKTOP", Question::Desktop},
    {"START", Question::Start},           {"STARTUP", Question::StartUp},
    {"SOBRESCREVER", Question::Overwrite}};

// "\r" counts as blank because std::getline cuts at "\n" only and leaves it at the end of a CRLF
// line.
std::string Trim(const std::string& text) {
    auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::optional<Answer> ParseAnswer(const std::string& value, Question question) {
    auto upper = UpperAscii(value);
    if (upper == "SIM") {
        return Answer::Yes;
    }
    // "não" in UTF-8 or in the ANSI code page
    if (upper == "NAO" || upper == "N\xC3\xA3O" || upper == "N\xE3O") {
        return Answer::No;
    }
    if (upper == "TODOS" && question == Question::Overwrite) {
        return Answer::YesToAll;
    }
    return std::nullopt;
}

const char* AnswerName(Answer answer) {
    switch (answer) {
    case Answer::Yes:
        return "sim";
    case Answer::No:
        return "nao";
    case Answer::YesToAll:
        return "todos";
    default:
        return "outra";
    }
}

// Splits at the first "=", so "Diretorio=C:\a=b" gives the folder "C:\a=b". A repeated key
// replaces the earlier value.
bool ParseLine(const std::string& line, UnattendedAnswers& answers) {
    auto equals = line.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    auto key = UpperAscii(Trim(line.substr(0, equals)));
    auto value = Trim(line.substr(equals + 1));
    if (key == "DIRETORIO") {
        answers.installDir = value;
        return !value.empty();
    }
    auto question = kKeys.find(key);
    if (question == kKeys.end()) {
        return false;
    }
    auto answer = ParseAnswer(value, question->second);
    if (answer) {
        answers.answers[question->second] = *answer;
    }
    return answer.has_value();
}
} // namespace

// Option names must match exactly, case included. Only the first unknown option is kept in error
// and parsing goes on, so the caller has to look at error itself.
InstallerOptions ParseInstallerOptions(const std::vector<std::string>& commandLine) {
    InstallerOptions options;
    for (const auto& argument : commandLine) {
        if (argument.empty() || argument[0] != '*') {
            options.arguments.push_back(argument);
        } else if (argument == "*unattended") {
            options.unattended = true;
        } else if (argument.starts_with("*answers=")) {
            // 9 is the length of "*answers=", as 5 is that of "*log=" below.
            options.answersFile = argument.substr(9);
        } else if (argument.starts_with("*log=")) {
            options.logFile = argument.substr(5);
        } else if (options.error.empty()) {
            options.error = "Opção desconhecida: " + argument;
        }
    }
    return options;
}

// The result starts with a space because StartCopy appends it right after the quoted folder. Each
// option has its own quotes, so a path with spaces stays one argument.
std::string OptionsToPassOn(const InstallerOptions& options) {
    if (!options.unattended) {
        return {};
    }
    std::string text = " \"*unattended\" \"*log=" + options.logFile + "\"";
    if (!options.answersFile.empty()) {
        text += " \"*answers=" + options.answersFile + "\"";
    }
    return text;
}

std::optional<UnattendedAnswers> ParseAnswers(const std::string& text, std::string& error) {
    UnattendedAnswers answers;
    std::istringstream lines(text);
    std::string line;
    // Skipped lines are counted too, so the number in the error matches the line in the file.
    for (int number = 1; std::getline(lines, line); ++number) {
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') {
            continue;
        }
        if (!ParseLine(line, answers)) {
            error = "Problemas no arquivo de respostas, linha " + std::to_string(number);
            return std::nullopt;
        }
    }
    return answers;
}

UnattendedDialogs::UnattendedDialogs(InstallerPlatform& platform, UnattendedAnswers answers,
                                     std::string logFile)
    : platform_(platform), answers_(std::move(answers)), logFile_(std::move(logFile)) {}

// Rewrites the whole file to add one line; when the read gives no value, the log starts with this
// line.
void UnattendedDialogs::Log(const std::string& line) {
    auto text = platform_.ReadWholeFile(logFile_).value_or("");
    platform_.WriteWholeFile(logFile_, text + line + "\r\n");
}

// Yes is the default for a question the answers do not cover. CloseProgram has no key in kKeys, so
// an answers file cannot set it.
Answer UnattendedDialogs::Ask(const DialogSpec& dialog) {
    Answer answer = Answer::Yes;
    if (dialog.question == Question::InstallDir) {
        // The dialog's subject is the proposed folder: No rejects it when the answers name a
        // different one, which ChooseFolder then returns. The comparison is exact, case included.
        if (answers_.installDir && *answers_.installDir != dialog.subject) {
            answer = Answer::No;
        }
    } else if (auto given = answers_.answers.find(dialog.question);
               given != answers_.answers.end()) {
        answer = given->second;
    }
    Log(dialog.caption + ": " + dialog.text + " -> " + AnswerName(answer));
    return answer;
}

void UnattendedDialogs::PlainMessage(const std::string& text) {
    Log(text);
}

void UnattendedDialogs::InformationBox(const std::string& text) {
    Log("Informação: " + text);
}

std::string UnattendedDialogs::ChooseFolder(const std::string& proposal) {
    return answers_.installDir.value_or(proposal);
}

void UnattendedDialogs::ShowReport(const std::vector<std::string>& lines) {
    Log("***Relatório de desinstalação***");
    for (const auto& line : lines) {
        Log(line);
    }
}

} // namespace kardiv
