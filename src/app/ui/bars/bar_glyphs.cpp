/*
 * Paints button artwork in code and derives further button images from a normal one. Both plate
 * painters start from a transparent pixmap, draw the outlined plate and put white bold text on
 * top. The two image functions change a 32-bit copy pixel by pixel, so the caller's pixmap keeps
 * its look.
 */
#include "app/ui/bars/bar_glyphs.hpp"

#include <QFont>
#include <QImage>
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
    // The half-pixel inset centres the one-pixel outline on whole pixels, so it is not cut off at
    // the edge.
    const QRectF plate(0.5, 0.5, size - 1.0, size - 1.0);
    painter.setPen(tint.darker(150));
    painter.setBrush(tint);
    painter.drawRoundedRect(plate, size / 6.0, size / 6.0);
    QFont font = painter.font();
    font.setBold(true);
    // Several letters need smaller type to fit: at size 24 a single letter gets 14 pixels, two or
    // more get 10.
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

QPixmap GreyedImage(const QPixmap& normal) {
    // This format gives one QRgb a pixel, which the scan line cast relies on.
    QImage image = normal.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Grey lifted towards white, at half the opacity.
            const int grey = 128 + qGray(line[x]) / 2;
            // Black becomes 128 and white 255, while an opaque alpha of 255 drops to 127.
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) / 2);
        }
    }
    return QPixmap::fromImage(image);
}

QPixmap LitImage(const QPixmap& normal) {
    QImage image = normal.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // A factor of 130 makes the colour 30 percent brighter; black stays black.
            const QColor lit = QColor::fromRgba(line[x]).lighter(130);
            line[x] = qRgba(lit.red(), lit.green(), lit.blue(), qAlpha(line[x]));
        }
    }
    return QPixmap::fromImage(image);
}

} // namespace kv
