#include "translations.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace kardiv {

bool LoadQtTranslations(QCoreApplication& app) {
    // Owned by the application: a translator must outlive every widget that reads it.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_pt_BR"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace kardiv
