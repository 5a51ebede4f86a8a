/*
 * Turns "icon" into the resource path ":/kardiv/icon.png"; unknown names give a null pixmap.
 */
#include "pictures.h"

#include <QString>

namespace kardiv {

QPixmap Picture(const char* name) {
    return QPixmap(QStringLiteral(":/kardiv/") + QString::fromLatin1(name) +
                   QStringLiteral(".png"));
}

} // namespace kardiv
