#pragma once

#include "foundation/ui/dialog_exchange.hpp"

#include <initializer_list>
#include <span>

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace kv {

// A check box and its flag.
void DDX_Check(DialogExchange& exchange, QCheckBox& box, bool& value);
// A group of radio buttons and the index of the checked one; -1 when none
// is checked.
void DDX_Radio(DialogExchange& exchange, std::initializer_list<QRadioButton*> group, int& index);
void DDX_Radio(DialogExchange& exchange, std::span<QRadioButton* const> group, int& index);
// A drop-down list and the index of its chosen entry (-1 for none).
void DDX_CBIndex(DialogExchange& exchange, QComboBox& combo, int& index);

} // namespace kv
