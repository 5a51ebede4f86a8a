// Qt's own texts (file dialogs, standard buttons, context menus) in the window's language.
#pragma once

#include <QCoreApplication>

namespace kardiv {

// Installs Qt's Brazilian Portuguese catalogue into the application, whatever the desktop's
// language: the window's own texts are Portuguese only, and a dialog half in another language
// reads as broken. False when the catalogue is not installed; Qt then keeps its English texts.
bool LoadQtTranslations(QCoreApplication& app);

} // namespace kardiv
