#include "app/ui/controls/picker_helpers.hpp"

#include "foundation/containers/small_int_set.hpp"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>

namespace kv {

QDialogButtonBox* MakeOkCancelButtons(QDialog& dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

QWidget* PickerOwner(QWidget* parent) {
    return parent != nullptr ? parent : QApplication::activeWindow();
}

bool IsLayerSetMember(const SET_OF_SMALL_INTS& set, int member) {
    int next = member - 1;
    return set.Next(next) && next == member;
}

} // namespace kv
