#pragma once

#include "install_session.h"

namespace kardiv {

// Takes away what the trail of an install run that stopped says it made: its shortcuts, the
// font and system files it created, the installed package folder, the uninstall entry and the
// installation directory it created. What was there before the run stays; programs of the
// exec section that already ran are not undone.
void UndoInstall(InstallSession& session);

} // namespace kardiv
