/*
 * Gives picker dialogs their button row and their owner window.
 */
#include "app/ui/picker_buttons.hpp"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>

namespace kv {

QDialogButtonBox* MakeOkCancelButtons(QDialog& dialog) {
    // The dialog is the box's Qt parent and deletes it, so the returned pointer must not outlive
    // the dialog.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

QWidget* PickerOwner(QWidget* parent) {
    return parent != nullptr ? parent : QApplication::activeWindow();
}

} // namespace kv
