/*
 * Paints a combo box through its style with the text blanked in a by-value option, leaving the
 * caller's copy untouched, and returns the edit field's rectangle.
 */
#include "app/ui/controls/combo_frame.hpp"

#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace kv {

QRect DrawComboFrame(QStylePainter& painter, QStyleOptionComboBox option, const QComboBox& combo) {
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    return combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                         &combo);
}

} // namespace kv
