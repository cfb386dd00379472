/*
 * Connects the layer table's menu commands to their actions: the Layers dialog, storing and
 * loading layer names, and guessing layer types. InstallLayersTableCommands registers
 * AddLayersTableCommands as an extension, which sets the hooks once it is given a command table.
 * The hooks run later, when a command is chosen, and hold the parent pointer and, for the dialog,
 * a reference to the table, so both must still exist then.
 */
#include "layers/ui/layers_table_commands.hpp"

#include "app/document/job_change.hpp"
#include "app/menus/command_ids.hpp"
#include "app/shell/app_identity.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "layers/table/layer_names_file.hpp"
#include "layers/ui/setup_layers_dialog.hpp"

#include <functional>
#include <string>

namespace kv {

namespace {

// Its geometry is read before each opening and kept after each closing.
std::string GeometryKey() {
    return GetRegistryRootPath(RunningAppIdentity()) + "/Persistance/SetupLayers";
}

void ShowLayersDialog(CommandTable& commands, QWidget* parent) {
    PersistLayersDialogState(GeometryKey(), false);
    {
        // The block ends the dialog's life before its geometry is kept below; keeping it inside
        // the block would come too early.
        CSetupLayers dialog(parent, &commands);
        // Declared after the dialog and so destroyed before it: the callback, which holds the
        // dialog by reference, cannot outlast it.
        const LayerBarsListener rows([&dialog] { dialog.RefreshAllRows(); });
        dialog.exec();
    }
    // The dialog leaves its geometry as it goes.
    PersistLayersDialogState(GeometryKey(), true);
    // Done whatever exec() returned, because edits in the grid reach the layer table at once and
    // do not wait for OK.
    RefreshLayerBars();
    RedrawViewIfChanged();
}

// The names file chosen in the program's own file dialog, then the action.
void RunWithLayerNamesFile(QWidget* parent, bool open,
                           const std::function<void(const std::string&)>& action) {
    CustomFileDialogSetup setup;
    setup.open = open;
    setup.title = open ? "Load Layer Names" : "Store Layer Names";
    setup.fileName = kLayerNamesFileName;
    // Loading asks for a path that exists; storing may name a new file.
    setup.pathMustExist = open;
    CCustomFileDialog dialog(setup, parent);
    // Makes Qt draw the dialog itself, since a platform dialog would not show what a subclass
    // adds.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    RunFileDialogForEachPath(dialog, action);
}

void AddLayerNamesCommands(CommandTable& commands, QWidget* parent) {
    commands.Action(kCmdStoreLayerNames, QStringLiteral("Store layer names to file..."));
    // Of the three hooks only the first, the action, is filled; the parent is captured by value
    // because the hook outlives this call.
    commands.SetHooks(kCmdStoreLayerNames, {[parent] {
                                                RunWithLayerNamesFile(parent, false,
                                                                      [](const std::string& path) {
                                                                          StoreLayerNames(path);
                                                                      });
                                            },
                                            {},
                                            {}});
    commands.Action(kCmdLoadLayerNames, QStringLiteral("Load layer names from file..."));
    commands.SetHooks(kCmdLoadLayerNames,
                      {[parent] {
                           RunWithLayerNamesFile(
                               parent, true, [](const std::string& path) { LoadLayerNames(path); });
                       },
                       {},
                       {}});
    commands.Action(kCmdGuessLayerTypes, QStringLiteral("&Guess layer types from name"));
    commands.SetHooks(kCmdGuessLayerTypes, {[] { GuessLayerTypes(); }, {}, {}});
}

} // namespace

void AddLayersTableCommands(CommandTable& commands, QWidget* parent) {
    commands.SetHooks(kCmdLayersTable,
                      {[&commands, parent] { ShowLayersDialog(commands, parent); }, {}, {}});
    AddLayerNamesCommands(commands, parent);
}

// Only registers the function, so it has to run before the main frame that is to have the commands
// is made.
void InstallLayersTableCommands() {
    AddCommandExtension(AddLayersTableCommands);
}

} // namespace kv
