/*
 * Opens the modal Layers dialog and offers two commands that change the visibility of all layers.
 * While the dialog is open, the shared layer bars hook is replaced by one that refreshes the
 * dialog's rows as well, and the former hook is put back afterwards.
 */
#include "app/ui/commands/layers_table_commands.hpp"

#include "app/document/job_change.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "layers/table/layer_visibility_ops.hpp"
#include "layers/ui/setup_layers_dialog.hpp"

#include <functional>
#include <utility>

namespace kv {

namespace {

void ShowLayersDialog(QWidget* parent) {
    CSetupLayers dialog(parent);
    // The bars' refresh reaches the dialog's rows while it is open.
    std::function<void()> bars = JobChangeHooks().refreshLayerBars;
    JobChangeHooks().refreshLayerBars = [&dialog, bars] {
        dialog.RefreshAllRows();
        if (bars) {
            bars();
        }
    };
    dialog.exec();
    // The temporary hook refers to the local dialog, so it must be gone before this function
    // returns. The bars are refreshed after that, through the restored hook.
    JobChangeHooks().refreshLayerBars = std::move(bars);
    RefreshLayerBars();
    RedrawViewIfChanged();
}

} // namespace

void AddLayersTableCommands(CommandTable& commands, QWidget* parent) {
    commands.SetHooks(kCmdLayersTable, {[parent] { ShowLayersDialog(parent); }, {}, {}});
    commands.SetHooks(kCmdToggleAllLayers,
                      {[] { SetAllLayersVisible(AllVisibleMode::Toggle); }, {}, {}});
    commands.SetHooks(kCmdAllLayersVisible,
                      {[] { SetAllLayersVisible(AllVisibleMode::On); }, {}, {}});
}

} // namespace kv
