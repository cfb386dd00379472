#pragma once

#include "foundation/ui/dialog_exchange.hpp"

#include <string>

class QFormLayout;
class QLineEdit;

namespace kv {

using TextCheck = void (*)(DialogExchange&, const std::string&);

// A text field: filled from the text, or read back (trimmed) into it and
// checked; a null check takes any text.
void ExchangeText(DialogExchange& exchange, QLineEdit& edit, std::string& text, TextCheck check);
// A named edit field as a new row of the form, beside its label.
QLineEdit* AddEdit(QFormLayout* form, const char* label, const char* name);

} // namespace kv
