/*
 * Offers fifteen colours of a sixteen-entry table in a combo box, painting swatches instead of the
 * item texts. The combo owns the converted table, and its delegate paints the drop-down list from
 * that same array, while the closed field is painted by the combo itself. Both shift the item
 * index by one, so table entry 0 is never shown.
 */
#include "app/ui/controls/color_combo.hpp"

#include "app/ui/controls/combo_frame.hpp"
#include "foundation/ui/colour_swatch.hpp"

#include <QPainter>
#include <QStylePainter>

namespace kv {

// Keeps a reference to the colour array, not a copy, so the array must stay alive as long as the
// delegate paints.
ColorItemDelegate::ColorItemDelegate(const std::array<QColor, 16>& colors, int itemHeight,
                                     QObject* parent)
    : QStyledItemDelegate(parent), colors_(colors), itemHeight_(itemHeight) {}

void ColorItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    // Row 0 takes entry 1 and row 14 entry 15; row 15 would give 16, outside the table, and passes
    // a null fill.
    const std::size_t entry = static_cast<std::size_t>(index.row()) + 1;
    const QColor* fill = entry < colors_.size() ? &colors_[entry] : nullptr;
    painter->save();
    PaintColorSwatch(*painter, option.rect, fill, (option.state & QStyle::State_Selected) != 0);
    painter->restore();
}

QSize ColorItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& /*index*/) const {
    return {option.rect.width(), itemHeight_};
}

C15Colors::C15Colors(const std::array<std::uint32_t, 16>& colorTable, int itemHeight,
                     QWidget* parent)
    : QComboBox(parent) {
    for (std::size_t i = 0; i < colorTable.size(); ++i) {
        colors_[i] = ColorFromColorRef(colorTable[i]);
    }
    setItemDelegate(new ColorItemDelegate(colors_, itemHeight, this));
    for (int item = 1; item <= 15; ++item) {
        addItem(QString::number(item));
    }
}

QColor C15Colors::ColorOfItem(int item) const {
    const std::size_t entry = static_cast<std::size_t>(item) + 1;
    // With no current item the index is -1, which would wrap round to entry 0; the sign test turns
    // it into an invalid colour, which paintEvent draws as no fill.
    return item >= 0 && entry < colors_.size() ? colors_[entry] : QColor();
}

void C15Colors::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field = DrawComboFrame(painter, option, *this);
    const QColor color = ColorOfItem(currentIndex());
    PaintColorSwatch(painter, field, color.isValid() ? &color : nullptr, false);
}

} // namespace kv
