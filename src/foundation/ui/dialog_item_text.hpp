#pragma once

#include <QString>
#include <optional>
#include <string_view>

class QWidget;

namespace kv {

// The text of a label, button, group box, line edit or combo box; none for
// other widgets.
std::optional<QString> ControlText(const QWidget& control);
// Sets it (an editable combo box's typed text); false for other widgets.
bool SetControlText(QWidget& control, const QString& text);

// Replaces every occurrence of the old text in the text of the dialog's
// control of that object name (a label, button, group box or line edit) by
// the new text; the number of replacements, 0 when there is no such control.
int ReplaceInDlgItemText(QWidget& dialog, const QString& controlName, std::string_view oldText,
                         std::string_view newText);

} // namespace kv
