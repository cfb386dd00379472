#pragma once

#include <QString>
#include <string_view>

class QWidget;

namespace kv {

// Replaces every occurrence of the old text in the text of the dialog's
// control of that object name (a label, button, group box or line edit) by
// the new text; the number of replacements, 0 when there is no such control.
int ReplaceInDlgItemText(QWidget& dialog, const QString& controlName, std::string_view oldText,
                         std::string_view newText);

} // namespace kv
