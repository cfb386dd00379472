/*
 * Opens the NC export setup sheet on the live settings and export options.
 */
#include "app/ui/commands/export_setup_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "io/drive/export_options.hpp"
#include "io/ui/nc_export_setup_sheet.hpp"
#include "job/settings/cam_settings.hpp"
#include "view/navigation/view_state.hpp"

namespace kv {

void AddExportSetupCommands(CommandTable& commands, QWidget* parent) {
    commands.SetHooks(
        kCmdSetupNCExport,
        {[parent] {
             // Read when the command runs, so the sheet gets the crosshair's place at the moment
             // of opening, not at installation.
             const lPOINT cursor = view::TheView().crosshair;
             RunNCExportSetupSheet(parent, CamSettings(), ExportOptions(), {cursor.x, cursor.y});
         },
         {},
         {}});
}

} // namespace kv
