#pragma once

#include "foundation/ui/dialog_exchange.hpp"

#include <initializer_list>

class QCheckBox;
class QRadioButton;

namespace kv {

// A check box and its flag.
void DDX_Check(DialogExchange& exchange, QCheckBox& box, bool& value);
// A group of radio buttons and the index of the checked one; -1 when none
// is checked.
void DDX_Radio(DialogExchange& exchange, std::initializer_list<QRadioButton*> group, int& index);

} // namespace kv
