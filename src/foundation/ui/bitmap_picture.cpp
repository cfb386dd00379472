/*
 * Shows a picture stretched over the label, and remembers the path it was loaded from to read it
 * again on a palette change.
 */
#include "foundation/ui/bitmap_picture.hpp"

#include <QEvent>

namespace kv {

BitmapPicture::BitmapPicture(QWidget* parent) : QLabel(parent) {
    setScaledContents(true);
}

void BitmapPicture::SetBitmap(const QPixmap& pixmap) {
    // Without a path, a palette change leaves this caller-supplied pixmap in place.
    source_.clear();
    setPixmap(pixmap);
}

bool BitmapPicture::SetBitmap(const QString& source) {
    const QPixmap pixmap(source);
    if (pixmap.isNull()) {
        return false;
    }
    source_ = source;
    setPixmap(pixmap);
    return true;
}

void BitmapPicture::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !source_.isEmpty()) {
        setPixmap(QPixmap(source_));
    }
}

} // namespace kv
