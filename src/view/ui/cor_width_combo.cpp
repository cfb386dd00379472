/*
 * Sizes a combo box's drop-down list to its texts, putting off the measuring until the list opens.
 * Several additions thus cost one pass. Entries added with plain addItem do not set widthDirty.
 */
#include "view/ui/cor_width_combo.hpp"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QStyle>
#include <algorithm>

namespace kv::view {

CCorWidthComboBox::CCorWidthComboBox(QWidget* parent) : QComboBox(parent) {}

void CCorWidthComboBox::showPopup() {
    if (widthDirty) {
        widthDirty = false;
        FitDroppedWidth(*this);
    }
    QComboBox::showPopup();
}

void ComboAddStringMarked(CCorWidthComboBox& combo, const QString& text) {
    combo.addItem(text);
    combo.widthDirty = true;
}

void FitDroppedWidth(QComboBox& combo) {
    const QFontMetrics metrics(combo.view()->font());
    const int scrollBar = combo.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &combo);
    int width = 0;
    for (int i = 0; i < combo.count(); ++i) {
        // With a widest text of 120, a scroll bar of 16 and a digit of 7 pixels, the list gets
        // 143.
        width = std::max(width, metrics.horizontalAdvance(combo.itemText(i)) + scrollBar);
    }
    combo.view()->setMinimumWidth(width + metrics.horizontalAdvance(QStringLiteral("0")));
}

} // namespace kv::view
