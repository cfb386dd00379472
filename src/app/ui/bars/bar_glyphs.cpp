#include "app/ui/bars/bar_glyphs.hpp"

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QString>

namespace kv {

namespace {

// The AddOns plates' size.
constexpr int kPlateWidth = 120;
constexpr int kPlateHeight = 24;

} // namespace

QIcon LetteredGlyph(const QString& letters, QColor tint, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plate(0.5, 0.5, size - 1.0, size - 1.0);
    painter.setPen(tint.darker(150));
    painter.setBrush(tint);
    painter.drawRoundedRect(plate, size / 6.0, size / 6.0);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(letters.size() > 1 ? size * 9 / 20 : size * 3 / 5);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(plate, Qt::AlignCenter, letters);
    return QIcon(pixmap);
}

QIcon NamePlateGlyph(const QString& name) {
    QPixmap pixmap(kPlateWidth, kPlateHeight);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plate(0.5, 0.5, kPlateWidth - 1.0, kPlateHeight - 1.0);
    painter.setPen(QColor(40, 70, 120));
    painter.setBrush(QColor(70, 110, 170));
    painter.drawRoundedRect(plate, 4, 4);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(kPlateHeight / 2);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(plate, Qt::AlignCenter, name);
    return QIcon(pixmap);
}

} // namespace kv
