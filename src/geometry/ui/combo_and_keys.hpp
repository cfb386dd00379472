#pragma once

#include <Qt>

class QComboBox;

namespace kv {

// The entry of a combo box that is meant: the selected one, else the one
// whose text equals the typed text without its surrounding blanks; -1 when
// there is none.
int ComboSelectionOrText(const QComboBox& combo);

// The modifier keys as bits: Shift 1, Ctrl 2, Alt 4.
inline constexpr int kShiftBit = 1;
inline constexpr int kCtrlBit = 2;
inline constexpr int kAltBit = 4;
int ModifierBits(Qt::KeyboardModifiers modifiers);
// The keys held down now.
int ModifierKeyState();

} // namespace kv
