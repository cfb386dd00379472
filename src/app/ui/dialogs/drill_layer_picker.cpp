/*
 * Lists the drill layers that can be picked and puts the selected ones into the caller's set. The
 * constructor stores the layer number in each entry, and accept() collects those numbers from the
 * selection. The set is held by pointer and written when the dialog is accepted or rejected, so it
 * must outlive the dialog.
 */
#include "app/ui/dialogs/drill_layer_picker.hpp"

#include "app/ui/controls/picker_helpers.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/ui/dialog_controls.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

// Type 1 is a drill type elsewhere but has no holes of its own to pick.
bool IsPickableDrillLayer(int layer) {
    const int type = LayerDesc(layer).cfg.type;
    return type != 1 && IsDrillLayerType(type) && IsLayerShown(layer);
}

} // namespace

CPickDrillLayerDlg::CPickDrillLayerDlg(const std::string& title, SET_OF_SMALL_INTS* result,
                                       bool single, QWidget* parent)
    : QDialog(PickerOwner(parent)), result_(result), list_(new QListWidget(this)) {
    setWindowTitle(QString::fromStdString(title));
    auto* prompt = new QLabel(single ? QStringLiteral("Pick one of the available drill layers:")
                                     : QStringLiteral("Select from the available drill layers:"),
                              this);
    list_->setObjectName(QStringLiteral("layers"));
    list_->setSelectionMode(single ? QAbstractItemView::SingleSelection
                                   : QAbstractItemView::ExtendedSelection);
    for (int layer = 1; layer <= 255; ++layer) {
        if (IsPickableDrillLayer(layer)) {
            auto* item = new QListWidgetItem(QString::fromStdString(FormatLayerListLine(layer, 2)));
            // The row says nothing about the layer, as unsuitable layers are skipped: if layer 7
            // is the first to qualify, row 0 carries 7.
            item->setData(Qt::UserRole, layer);
            list_->addItem(item);
        }
    }
    if (list_->count() == 0) {
        list_->addItem(QStringLiteral("There are no available drill layers"));
        // The notice line carries no layer number. The disabled list is also the sign by which
        // accept() knows that there is nothing to collect.
        list_->setEnabled(false);
    } else {
        list_->setCurrentRow(0);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(list_);
    layout->addWidget(MakeDialogOkCancel(*this));
}

void CPickDrillLayerDlg::accept() {
    *result_ = SET_OF_SMALL_INTS{};
    // The set was emptied first, so the selection replaces its old content. With a disabled list
    // it stays empty, although the dialog still ends as accepted.
    if (list_->isEnabled()) {
        SelectedItemData(*result_, *list_);
    }
    QDialog::accept();
}

void CPickDrillLayerDlg::reject() {
    *result_ = SET_OF_SMALL_INTS{};
    QDialog::reject();
}

// True means only that OK was pressed; the result can still be empty.
bool PickDrillLayers(const std::string& title, SET_OF_SMALL_INTS& result, bool single) {
    CPickDrillLayerDlg dialog(title, &result, single);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace kv
