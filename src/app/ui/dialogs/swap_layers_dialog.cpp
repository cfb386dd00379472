/*
 * Asks for the destination of a layer command, with one dialog serving three commands that differ
 * only in the title. The destination starts at the one in LayerCommandMemory() and OK writes it
 * back there; carrying out the command is left to the caller.
 */
#include "app/ui/dialogs/swap_layers_dialog.hpp"

#include "app/document/layer_commands.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/controls/layers_combo.hpp"
#include "app/ui/controls/picker_helpers.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"

#include <QDialogButtonBox>
#include <QFormLayout>

namespace kv {

namespace {

// Any id other than the swap and replicate commands gets the transfer title.
QString SwapDialogTitle(int commandId) {
    if (commandId == kCmdSwapLayers) {
        return QStringLiteral("Swap Layers");
    }
    return commandId == kCmdReplicateLayer ? QStringLiteral("Replicate Layer")
                                           : QStringLiteral("Transfer Layer");
}

} // namespace

CDialogSwapLayers::CDialogSwapLayers(int commandId, int currentLayer, QWidget* parent)
    : QDialog(PickerOwner(parent)), to_(new CLayersCombo(this)) {
    setWindowTitle(SwapDialogTitle(commandId));
    // The filter turns no layer away, and one set serves both combos.
    const SET_OF_SMALL_INTS layers([](int) { return true; }, 0);
    // Only a local pointer is kept because the choice is never read back; the dialog owns the
    // combo as its parent.
    auto* from = new CLayersCombo(this);
    from->setObjectName(QStringLiteral("from"));
    from->SetSelectedLayer(currentLayer);
    from->AddLayers(layers);
    to_->setObjectName(QStringLiteral("to"));
    to_->SetSelectedLayer(LayerCommandMemory().destinationLayer);
    to_->AddLayers(layers);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("&From:"), from);
    layout->addRow(QStringLiteral("&To:"), to_);
    layout->addRow(static_cast<QWidget*>(MakeDialogOkCancel(*this)));
}

void CDialogSwapLayers::accept() {
    LayerCommandMemory().destinationLayer = to_->SelectedLayer();
    QDialog::accept();
}

} // namespace kv
