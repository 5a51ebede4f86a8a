/*
 * Builds a question from plain enum values: the kind gives the title, each answer gives its
 * button's text, and the finished request goes to the dialogs object, whose answer is returned
 * unchanged. Button order is the order of the caller's list.
 */
#include "localized_dialog.h"

namespace kardiv {

std::string DialogCaption(DialogKind kind) {
    switch (kind) {
    case DialogKind::Confirmation:
        return "Confirmação";
    case DialogKind::Warning:
        return "Aviso";
    case DialogKind::Error:
        return "Erro";
    case DialogKind::Information:
        return "Informação";
    }
    return {};
}

// The ampersand marks the access key. "A&juda" takes J because A already belongs to "&Abortar".
std::string ButtonCaption(Answer answer) {
    switch (answer) {
    case Answer::Yes:
        return "&Sim";
    case Answer::No:
        return "&Não";
    case Answer::Cancel:
        return "&Cancelar";
    case Answer::Abort:
        return "&Abortar";
    case Answer::Retry:
        return "&Repetir";
    case Answer::Ignore:
        return "&Ignorar";
    case Answer::All:
        return "&Todos";
    case Answer::Help:
        return "A&juda";
    case Answer::YesToAll:
        return "Sim p/&Todos";
    case Answer::Ok:
    case Answer::NoToAll:
        break;
    }
    // Ok and NoToAll end here on purpose: DialogButton reads an empty caption as the platform's
    // own.
    return {};
}

Answer LocalizedDialog(InstallerDialogs& dialogs, Question question, const std::string& text,
                       const std::string& subject, DialogKind kind,
                       const std::vector<Answer>& buttons) {
    DialogSpec request{question, DialogCaption(kind), text, subject, kind, {}, Answer::Yes};
    for (auto answer : buttons) {
        request.buttons.push_back({answer, ButtonCaption(answer)});
    }
    return dialogs.Ask(request);
}

} // namespace kardiv
