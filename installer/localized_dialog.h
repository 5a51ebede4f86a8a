#pragma once

#include "installer_platform.h"

#include <string>
#include <vector>

namespace kardiv {

std::string DialogCaption(DialogKind kind);
// The Portuguese caption of a button; empty for those that keep the platform's.
std::string ButtonCaption(Answer answer);

// Every question of the installer: the Portuguese captions, the yes button focused.
Answer LocalizedDialog(InstallerDialogs& dialogs, Question question, const std::string& text,
                       const std::string& subject, DialogKind kind,
                       const std::vector<Answer>& buttons);

} // namespace kardiv
