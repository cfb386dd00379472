/*
 * Hooks the import option commands up to their dialogs. Each action opens its dialog on the
 * program's settings, with the given parent widget; there are no enabling tests.
 */
#include "io/ui/import_option_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "io/ui/drill_import_sheet.hpp"
#include "io/ui/gerber_import_sheet.hpp"
#include "io/ui/settings_dialog.hpp"
#include "job/settings/cam_settings.hpp"

namespace kv {

void AddImportOptionCommands(CommandTable& commands, QWidget* parent) {
    // The settings are fetched inside the action, so each run works on the current ones, not on
    // those present at hook-up.
    commands.SetHooks(kCmdGerberImportOptions,
                      {[parent] { ShowGerberImportOptions(CamSettings(), parent); }, {}, {}});
    commands.SetHooks(kCmdDrillImportOptions,
                      {[parent] { ShowDrillImportOptions(CamSettings(), parent); }, {}, {}});
    commands.SetHooks(kCmdDxfImportOptions, {[parent] {
                                                 CImportDXFOptions dialog(CamSettings(), parent);
                                                 // The result is ignored because nothing further
                                                 // depends on how the dialog closed.
                                                 dialog.exec();
                                             },
                                             {},
                                             {}});
}

void InstallImportOptionCommands() {
    AddCommandExtension(AddImportOptionCommands);
}

} // namespace kv
