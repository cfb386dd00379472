/*
 * Runs the layer commands in two stages: a modal dialog collects one or more layers, then a
 * function of the document or view code acts on them. Cancel travels as a plain value, an empty
 * set or layer 0, so a command needs a single test before it acts. The group and select commands
 * go through ChooseLayerSet, which keeps its last answer in the layer command memory, while the
 * other pickers start from the current layer. The enabling tests look at the layers anew at each
 * query.
 */
#include "app/ui/commands/document_layer_commands.hpp"

#include "app/document/layer_commands.hpp"
#include "app/document/layer_order.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/controls/layer_checklists.hpp"
#include "app/ui/dialogs/layer_pickers.hpp"
#include "app/ui/dialogs/swap_layers_dialog.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "layers/table/layer_transfers.hpp"
#include "view/navigate/layer_stepping.hpp"
#include "view/selection/current_state.hpp"

#include <utility>

namespace kv {

namespace {

// The chooser over the current layer; empty on Cancel.
SET_OF_SMALL_INTS ChooseFromCurrentLayer(const char* title, QWidget* parent) {
    // The dialog works on this set through the pointer, so it is handed on only after Accepted; on
    // Cancel a fresh empty set replaces whatever was edited. The null argument takes the place of
    // the board-layer flag that ChooseLayerSet supplies.
    SET_OF_SMALL_INTS layers = SingleLayerSet(CurrentLayer());
    CLayersChooseDialog dialog(title, &layers, nullptr, parent);
    return dialog.exec() == QDialog::Accepted ? layers : SET_OF_SMALL_INTS();
}

// A layer of 1..255 from "title", the current one first; 0 on Cancel.
int PickOneLayer(const char* title, QWidget* parent) {
    int layer = CurrentLayer();
    // The set is built from a test that passes every layer, so hidden layers can be picked too,
    // unlike in ClipLayerCommand.
    CPickLayerDlg dialog(title, {}, SET_OF_SMALL_INTS([](int) { return true; }, 0), &layer, parent);
    return dialog.exec() == QDialog::Accepted ? layer : 0;
}

// An empty set means Cancel or nothing ticked, and either way no layer is switched.
void SwitchGroupCommand(bool on, QWidget* parent) {
    const std::string title =
        std::string("Make ") + (on ? "Visible" : "Invisible") + " Group Of Layers";
    const SET_OF_SMALL_INTS layers = ChooseLayerSet(title, parent);
    if (layers.HasAny()) {
        SwitchLayerGroup(layers, on);
    }
}

// Transfer is the fallback for any id that is neither swap nor replicate, so a further id added to
// the loop in AddDocumentLayerCommands would run as a transfer unless it gets its own case here.
LayerMoveOperation OperationOfCommand(int id) {
    if (id == kCmdSwapLayers) {
        return LayerMoveOperation::Swap;
    }
    return id == kCmdReplicateLayer ? LayerMoveOperation::Replicate : LayerMoveOperation::Transfer;
}

void TransferCommand(int id, QWidget* parent) {
    // Read once before the dialog opens, so the dialog and the transfer work on the same source
    // layer.
    const int source = CurrentLayer();
    CDialogSwapLayers dialog(id, source, parent);
    if (dialog.exec() == QDialog::Accepted) {
        // The destination comes from the command memory, not from the dialog object, and is
        // therefore read only once the dialog has been accepted.
        RunLayerTransfer(OperationOfCommand(id), source, LayerCommandMemory().destinationLayer);
    }
}

// Stops at the second layer found, as the answer is then settled: with data on layers 2, 5 and 9
// the scan ends after 5. With no layer used the loop does not run and the answer is false.
bool TwoLayersHoldElements() {
    int found = 0;
    for (int layer = 1; layer <= HighestUsedLayer() && found < 2; ++layer) {
        found += LayerHasData(layer) ? 1 : 0;
    }
    return found >= 2;
}

// Only shown layers are offered. The order of the two answers matters: the first layer is the one
// cut, the second the one that cuts. The engine is called without a check here, relying on the
// command's enabling test.
void ClipLayerCommand(QWidget* parent) {
    CPickTwoLayersDlg dialog("Pick Layers", "Layer to clip:", "Clipping layer:",
                             SET_OF_SMALL_INTS(IsLayerShown, 0), CurrentLayer(), parent);
    if (dialog.exec() == QDialog::Accepted) {
        LayerCommandEngines().clipLayerByLayer(dialog.firstLayer, dialog.secondLayer);
    }
}

} // namespace

SET_OF_SMALL_INTS ChooseLayerSet(const std::string& title, QWidget* parent) {
    // Goes in as the remembered mode and may come back changed by the dialog, so the answer is
    // stored under the mode in force when it was accepted. Cancel returns before that and leaves
    // the memory as it was.
    bool boardLayers = LayerCommandMemory().chooserBoardLayers;
    SET_OF_SMALL_INTS chosen = RememberedChooserSet(boardLayers);
    CLayersChooseDialog dialog(title, &chosen, &boardLayers, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    // Callers need this result, not the chosen set: in board-layer mode the chosen numbers are
    // board layers, and here they have become layers.
    return RememberChooserAnswer(chosen, boardLayers);
}

void AddDocumentLayerCommands(CommandTable& commands, QWidget* parent) {
    commands.SetHooks(kCmdToggleLayersVisibility,
                      {[parent] {
                           const SET_OF_SMALL_INTS layers =
                               ChooseFromCurrentLayer("Toggle Visibility Of", parent);
                           ToggleLayersVisibility(layers);
                       },
                       {},
                       {}});
    commands.SetHooks(kCmdMakeVisibleOnly, {[parent] {
                                                const SET_OF_SMALL_INTS layers =
                                                    ChooseFromCurrentLayer("Make Visible Only",
                                                                           parent);
                                                // Without this test, Cancel would ask for a view in
                                                // which no layer at all is visible.
                                                if (layers.HasAny()) {
                                                    MakeOnlyLayersVisible(layers, true);
                                                }
                                            },
                                            {},
                                            {}});
    commands.SetHooks(kCmdPickCurrentLayer,
                      {[parent] {
                           // The declaration doubles as the test: 0 from Cancel skips the body.
                           if (const int layer = PickOneLayer("Current Layer", parent)) {
                               view::SetCurrentLayer(CurrentJob(), layer, true);
                           }
                       },
                       {},
                       {}});
    commands.SetHooks(kCmdOnlyActiveAndVisibleLayer,
                      {[parent] {
                           if (const int layer =
                                   PickOneLayer("Only Active And Visible Layer", parent)) {
                               view::StepVisibleLayer(CurrentJob(), layer, 0);
                           }
                       },
                       {},
                       {}});
    commands.SetHooks(kCmdLayerGroupOn, {[parent] { SwitchGroupCommand(true, parent); }, {}, {}});
    commands.SetHooks(kCmdLayerGroupOff, {[parent] { SwitchGroupCommand(false, parent); }, {}, {}});
    commands.SetHooks(kCmdSelectLayers, {[parent] {
                                             const SET_OF_SMALL_INTS layers =
                                                 ChooseLayerSet("Select Layers", parent);
                                             if (layers.HasAny()) {
                                                 SelectLayersOfSet(layers);
                                             }
                                         },
                                         [] { return HighestUsedLayer() != 0; },
                                         {}});
    // Each hook captures its own copy of the id; a reference would dangle once the loop has ended.
    for (const int id : {kCmdSwapLayers, kCmdTransferLayer, kCmdReplicateLayer}) {
        commands.SetHooks(id, {[id, parent] { TransferCommand(id, parent); },
                               [] { return LayerHasData(CurrentLayer()); },
                               {}});
    }
    commands.SetHooks(
        kCmdClipLayerByLayer,
        {[parent] { ClipLayerCommand(parent); },
         [] { return LayerCommandEngines().clipLayerByLayer && TwoLayersHoldElements(); },
         {}});
}

} // namespace kv
