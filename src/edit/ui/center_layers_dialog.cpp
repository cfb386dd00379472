/*
 * Asks in a small modal dialog whether layers are centred one by one or as a group.
 */
#include "edit/ui/center_layers_dialog.hpp"

#include "app/ui/controls/picker_helpers.hpp"
#include "foundation/ui/named_widget.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"

#include <QDialog>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv {

// The flag works both ways: on entry it picks the button that starts checked, and it is written
// after OK alone, so Cancel leaves the caller's value as it was.
bool AskCenterLayersTogether(bool& together, QWidget* parent) {
    QDialog dialog(PickerOwner(parent));
    dialog.setWindowTitle(QStringLiteral("Center Layers In Frame"));
    auto* individually =
        Named(new QRadioButton(QStringLiteral("&Individually (layer by layer)"), &dialog),
              "individually");
    auto* group =
        Named(new QRadioButton(QStringLiteral("&Together (as a group)"), &dialog), "together");
    (together ? group : individually)->setChecked(true);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(individually);
    layout->addWidget(group);
    layout->addWidget(MakeDialogOkCancel(dialog));
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    together = group->isChecked();
    return true;
}

} // namespace kv
