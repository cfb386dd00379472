/*
 * Builds the OK and Cancel box as a child of the dialog, which therefore deletes it.
 */
#include "foundation/ui/ok_cancel_buttons.hpp"

#include <QDialog>
#include <QDialogButtonBox>

namespace kv {

QDialogButtonBox* MakeDialogOkCancel(QDialog& dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // accept is virtual, so OK runs a dialog's own override, which may refuse to close.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

} // namespace kv
