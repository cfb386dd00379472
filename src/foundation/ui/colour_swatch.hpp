#pragma once

#include <QColor>
#include <QRect>
#include <cstdint>

class QPainter;

namespace kv {

// A palette entry 0x00BBGGRR as a colour.
QColor ColorFromColorRef(std::uint32_t value);
std::uint32_t ColorRefFromColor(const QColor& color);
// The swatch of a colour list's item: the colour 2 pixels inside the item,
// framed black when selected and white when not; without a colour, the frame.
void PaintColorSwatch(QPainter& painter, const QRect& rect, const QColor* fill, bool selected);

} // namespace kv
