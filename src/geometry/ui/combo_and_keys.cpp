/*
 * Reads which entry a combo box means and which modifier keys are held, the latter as a bit mask.
 */
#include "geometry/ui/combo_and_keys.hpp"

#include <QComboBox>
#include <QGuiApplication>

namespace kv {

int ComboSelectionOrText(const QComboBox& combo) {
    if (combo.currentIndex() >= 0) {
        return combo.currentIndex();
    }
    // With no match findText gives -1 as well.
    return combo.findText(combo.currentText().trimmed(), Qt::MatchExactly);
}

int ModifierBits(Qt::KeyboardModifiers modifiers) {
    // Shift and Alt together give 1 | 4 = 5.
    return (modifiers.testFlag(Qt::ShiftModifier) ? kShiftBit : 0) |
           (modifiers.testFlag(Qt::ControlModifier) ? kCtrlBit : 0) |
           (modifiers.testFlag(Qt::AltModifier) ? kAltBit : 0);
}

int ModifierKeyState() {
    return ModifierBits(QGuiApplication::queryKeyboardModifiers());
}

} // namespace kv
