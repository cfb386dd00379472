/*
 * Binds the layer colour commands, and the one for the selection's custom properties, to the
 * functions that carry them out. AddLayerColourCommands gives each command id an action and, where
 * one applies, a condition. The four file commands go through ChooseFileAndRun, whose open flag
 * also tells the action whether to load or save. InstallLayerColourCommands just registers the
 * binding function, which receives its table and parent later.
 */
#include "layers/ui/layer_colour_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/commands/view_commands.hpp"
#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "board/layers/layer_sets.hpp"
#include "layers/colours/type_color_map.hpp"
#include "layers/ui/custom_property_dialogs.hpp"
#include "layers/ui/layer_colour_dialog.hpp"
#include "view/colours/colour_setups.hpp"

#include <functional>
#include <string>
#include <utility>

namespace kv {

namespace {

// A file dialog over the parent; on OK the action runs guarded with the
// chosen path. Unless followFolder, the current folder stays as it was.
void ChooseFileAndRun(QWidget* parent, const std::string& title, bool open, bool followFolder,
                      const std::function<void(bool, const std::string&)>& action) {
    // The setup takes this string's address, so it is declared before the dialog and outlives it.
    std::string folder;
    CustomFileDialogSetup setup;
    setup.open = open;
    setup.title = title;
    // A file to load has to exist, while a file to save may be new.
    setup.pathMustExist = open;
    setup.folder = followFolder ? nullptr : &folder;
    CCustomFileDialog dialog(setup, parent);
    RunFileDialogForEachPath(dialog,
                             [&action, open](const std::string& path) { action(open, path); });
}

} // namespace

// The hooks keep the parent pointer, so the parent must live as long as the commands can run.
void AddLayerColourCommands(CommandTable& commands, QWidget* parent) {
    commands.SetHooks(kCmdChangeCurrentLayerColor,
                      {[parent] { RunSetupLayerColorDialog(parent); }, {}, {}});
    // Saving and setting the default share one condition, as neither has an effect to offer while
    // the colours match it; the factory command passes true instead.
    commands.SetHooks(
        kCmdSaveColorsAsDefault,
        {view::SaveColorsAsDefault, [] { return view::ColorSetupDiffers(false); }, {}});
    commands.SetHooks(
        kCmdSetColorsToDefault,
        {view::SetColorsToDefault, [] { return view::ColorSetupDiffers(false); }, {}});
    commands.SetHooks(
        kCmdRestoreFactoryColors,
        {view::RestoreFactoryColors, [] { return view::ColorSetupDiffers(true); }, {}});
    // The hooks below capture this lambda by copy, since they are still used after this function
    // has returned and its locals are gone.
    const auto colorsFile = [parent](bool open) {
        ChooseFileAndRun(
            parent, "Colors Setup File", open, false,
            [](bool restore, const std::string& path) { view::ColorsSetupFile(restore, path); });
    };
    commands.SetHooks(kCmdSaveColorsToFile, {[colorsFile] { colorsFile(false); }, {}, {}});
    commands.SetHooks(kCmdRestoreColorsFromFile, {[colorsFile] { colorsFile(true); }, {}, {}});
    // With no layer in use HighestUsedLayer gives 0, and there is nothing to recolour.
    commands.SetHooks(kCmdSetLayerColorsFromTypes,
                      {SetLayerColorsFromLayerType, [] { return HighestUsedLayer() != 0; }, {}});
    // Unlike the colour setup files, these pass true for followFolder, so the current folder may
    // follow the chosen file.
    const auto typeMapFile = [parent](bool open) {
        ChooseFileAndRun(parent, "Color Index Map File", open, true,
                         [](bool load, const std::string& path) {
                             load ? LoadLayerTypeColorMap(path) : SaveLayerTypeColorMap(path);
                         });
    };
    commands.SetHooks(kCmdSaveTypeColorMap, {[typeMapFile] { typeMapFile(false); }, {}, {}});
    commands.SetHooks(kCmdRestoreTypeColorMap, {[typeMapFile] { typeMapFile(true); }, {}, {}});
    commands.SetHooks(
        kCmdSelectionCustomProperties,
        {[parent] { RunSelectionCustomPropertiesDialog(parent); }, SelectionShown, {}});
}

void InstallLayerColourCommands() {
    AddCommandExtension(AddLayerColourCommands);
}

} // namespace kv
