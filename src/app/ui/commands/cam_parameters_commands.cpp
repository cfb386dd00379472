/*
 * Saves the CAM settings and remembered options to a chosen file and restores them from one. Both
 * commands have no enabler, so they are offered at all times.
 */
#include "app/ui/commands/cam_parameters_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "edit/cam_parameters_file.hpp"
#include "edit/remembered_options.hpp"
#include "job/settings/cam_settings.hpp"

namespace kv {

namespace {

void SaveCamParametersJson(QWidget* parent) {
    // The sixth argument is what separates this save dialog from the open dialog of the restore
    // command.
    CFileBrowse dialog("", "txt", "", "", false, false, parent);
    RunFileDialogForEachPath(dialog, [](const std::string& path) {
        WriteCamParametersFile(path, CamSettings(), RememberedOptions());
    });
}

void OnRestoreCamParameters(QWidget* parent) {
    CFileBrowse dialog("", "txt", "", "", false, true, parent);
    RunFileDialogForEachPath(dialog, [](const std::string& path) {
        // Restoring also takes the board's D-code table, which saving does not pass.
        RestoreParametersFromFile(path, BoardDCodes(), CamSettings(), RememberedOptions());
    });
}

} // namespace

void AddCamParametersCommands(CommandTable& commands, QWidget* parent) {
    commands.SetHooks(kCmdSaveCamParameters, {[parent] { SaveCamParametersJson(parent); }, {}, {}});
    commands.SetHooks(kCmdRestoreCamParameters,
                      {[parent] { OnRestoreCamParameters(parent); }, {}, {}});
}

} // namespace kv
