#pragma once

#include "foundation/ui/dialog_exchange.hpp"

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <string>

class QComboBox;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace kv {

// The fields the special modules' pages share.

QString Text(const std::string& text);
// The length in the display units, trailing zeros trimmed.
std::string LengthText(std::int32_t value);
std::string AbsLengthText(std::int32_t value);

using TextCheck = void (*)(DialogExchange&, const std::string&);
// A text field: filled from the text, or read back into it and checked.
void ExchangeText(DialogExchange& exchange, QLineEdit& edit, std::string& text, TextCheck check);
// A titled group of radio buttons named namePrefix0, namePrefix1, ...
QGroupBox* RadioGroup(const char* title, std::initializer_list<const char*> texts,
                      QRadioButton** buttons, const char* namePrefix);
QLineEdit* AddEdit(QFormLayout* form, const char* label, const char* name);
// The five decimal counts sizes may be rounded to, 2..6 in inches and one
// fewer in metric units; filled once.
void FillDecimalsCombo(QComboBox& combo);

} // namespace kv
