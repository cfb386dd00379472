/*
 * Lets the user narrow a set of board layers. The dialog works on its own copy of the caller's
 * set, so the caller has to read the outcome from BoardLayers() after exec(). Buttons supplied by
 * the caller run their action on the open dialog and can reach the list through List().
 */
#include "app/ui/dialogs/board_layers_dialog.hpp"

#include "app/ui/controls/board_layer_select.hpp"
#include "app/ui/controls/picker_helpers.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

CBoardLayersDialog::CBoardLayersDialog(const SET_OF_SMALL_INTS& boardLayers,
                                       const BOARD_LAYERS_BUTTON& first,
                                       const BOARD_LAYERS_BUTTON& second, QWidget* parent)
    : QDialog(parent), boardLayers_(boardLayers), list_(new CBoardLayerSelect(this)) {
    setWindowTitle(QStringLiteral("Board Layers"));
    list_->setObjectName(QStringLiteral("list"));
    list_->Fill(boardLayers_);
    // Brings the last row into view; an empty set has no row to scroll to.
    if (const int rows = list_->topLevelItemCount(); rows > 0) {
        list_->scrollToItem(list_->topLevelItem(rows - 1));
    }
    auto* row = new QHBoxLayout;
    AddCallerButton(first, "1815", *row);
    AddCallerButton(second, "1124", *row);
    row->addStretch(1);
    row->addWidget(MakeDialogOkCancel(*this));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(row);
}

void CBoardLayersDialog::AddCallerButton(const BOARD_LAYERS_BUTTON& button, const char* id,
                                         QLayout& row) {
    // An empty caption is how a caller asks for fewer than two buttons.
    if (button.caption.empty()) {
        return;
    }
    auto* push = new QPushButton(QString::fromStdString(button.caption), this);
    push->setObjectName(QString::fromLatin1(id));
    push->setAutoDefault(false);
    // The action is copied into the handler, so the caller's BOARD_LAYERS_BUTTON may be gone by
    // the time of the click. A button without an action does nothing when pressed.
    connect(push, &QPushButton::clicked, this, [this, action = button.action] {
        if (action) {
            action(*this);
        }
    });
    row.addWidget(push);
}

void CBoardLayersDialog::accept() {
    // The selection is stored before the base class closes the dialog, so BoardLayers() is up to
    // date once exec() returns. Cancel does not pass through here.
    list_->StoreSelection(boardLayers_);
    QDialog::accept();
}

} // namespace kv
