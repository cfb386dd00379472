/*
 * Converts between packed colour values and QColor, and paints one colour cell.
 */
#include "foundation/ui/colour_swatch.hpp"

#include <QPainter>

namespace kv {

QColor ColorFromColorRef(std::uint32_t value) {
    return QColor(static_cast<int>(value & 0xFFU), static_cast<int>((value >> 8) & 0xFFU),
                  static_cast<int>((value >> 16) & 0xFFU));
}

std::uint32_t ColorRefFromColor(const QColor& color) {
    // Red 0x12, green 0x34 and blue 0x56 pack to 0x00563412; alpha is dropped.
    return static_cast<std::uint32_t>(color.red()) |
           (static_cast<std::uint32_t>(color.green()) << 8) |
           (static_cast<std::uint32_t>(color.blue()) << 16);
}

void PaintColorSwatch(QPainter& painter, const QRect& rect, const QColor* fill, bool selected) {
    if (fill != nullptr) {
        painter.fillRect(rect.adjusted(2, 2, -2, -2), *fill);
    }
    painter.setPen(selected ? Qt::black : Qt::white);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline extends one pixel past the rectangle's width and height, hence the
    // shrink.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

} // namespace kv
