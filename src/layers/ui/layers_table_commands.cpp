#include "layers/ui/layers_table_commands.hpp"

#include "app/document/job_change.hpp"
#include "app/menus/command_ids.hpp"
#include "app/shell/app_identity.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "layers/ui/setup_layers_dialog.hpp"

#include <functional>
#include <string>
#include <utility>

namespace kv {

namespace {

// Its geometry is read before each opening and kept after each closing.
std::string GeometryKey() {
    return GetRegistryRootPath(RunningAppIdentity()) + "/Persistance/SetupLayers";
}

void ShowLayersDialog(CommandTable& commands, QWidget* parent) {
    PersistLayersDialogState(GeometryKey(), false);
    {
        CSetupLayers dialog(parent, &commands);
        // The bars' refresh reaches the dialog's rows while it is open.
        std::function<void()> bars = JobChangeHooks().refreshLayerBars;
        JobChangeHooks().refreshLayerBars = [&dialog, bars] {
            dialog.RefreshAllRows();
            if (bars) {
                bars();
            }
        };
        dialog.exec();
        JobChangeHooks().refreshLayerBars = std::move(bars);
    }
    // The dialog leaves its geometry as it goes.
    PersistLayersDialogState(GeometryKey(), true);
    RefreshLayerBars();
    RedrawViewIfChanged();
}

} // namespace

void AddLayersTableCommands(CommandTable& commands, QWidget* parent) {
    commands.SetHooks(kCmdLayersTable,
                      {[&commands, parent] { ShowLayersDialog(commands, parent); }, {}, {}});
}

void InstallLayersTableCommands() {
    AddCommandExtension(AddLayersTableCommands);
}

} // namespace kv
