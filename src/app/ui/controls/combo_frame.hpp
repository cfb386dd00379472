#pragma once

#include <QRect>

class QComboBox;
class QStylePainter;
class QStyleOptionComboBox;

namespace kv {

// Draws the combo box's frame and button without its text and answers the
// field the owner draws its entry in.
QRect DrawComboFrame(QStylePainter& painter, QStyleOptionComboBox option, const QComboBox& combo);

} // namespace kv
