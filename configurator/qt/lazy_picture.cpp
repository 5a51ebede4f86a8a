/*
 * Fetches the named pixmap inside the first paint event, then lets QLabel draw it in that same
 * pass.
 */
#include "lazy_picture.h"

#include "pictures.h"

namespace kardiv {

LazyPicture::LazyPicture(QString name, QWidget* parent) : QLabel(parent), name_(std::move(name)) {
    setScaledContents(true);
}

void LazyPicture::paintEvent(QPaintEvent* event) {
    if (!loaded_) {
        loaded_ = true;
        setPixmap(Picture(name_.toLatin1().constData()));
    }
    QLabel::paintEvent(event);
}

} // namespace kardiv
