/*
 * Gives different kinds of widget one way to read and write their text, by testing the widget's
 * class with qobject_cast. Subclasses are covered too, so a check box is handled as a button.
 * ReplaceInDlgItemText builds on both functions: it finds the control, reads its text, replaces in
 * a copy and writes that back.
 */
#include "foundation/ui/dialog_item_text.hpp"

#include "foundation/text/strings.hpp"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <optional>
#include <string>

namespace kv {

std::optional<QString> ControlText(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        return button->text();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(&control)) {
        return edit->text();
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(&control)) {
        return box->title();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(&control)) {
        return combo->currentText();
    }
    // No value means the widget has no such text, which differs from an empty string in a
    // supported control.
    return std::nullopt;
}

bool SetControlText(QWidget& control, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(&control)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(&control)) {
        button->setText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(&control)) {
        edit->setText(text);
    } else if (auto* box = qobject_cast<QGroupBox*>(&control)) {
        box->setTitle(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(&control); combo && combo->isEditable()) {
        // A combo box that is not editable can be read but not set, so it falls through to false.
        combo->setEditText(text);
    } else {
        return false;
    }
    return true;
}

int ReplaceInDlgItemText(QWidget& dialog, const QString& controlName, std::string_view oldText,
                         std::string_view newText) {
    QWidget* control = dialog.findChild<QWidget*>(controlName);
    // Empty old text would match everywhere, so it counts as no replacement.
    if (control == nullptr || oldText.empty()) {
        return 0;
    }
    const std::optional<QString> current = ControlText(*control);
    if (!current) {
        return 0;
    }
    std::string text = current->toStdString();
    const int count = ReplaceAllCounted(text, newText, oldText);
    // Unchanged text is not written back, which keeps a line edit's cursor and selection.
    if (count > 0) {
        SetControlText(*control, QString::fromStdString(text));
    }
    return count;
}

} // namespace kv
