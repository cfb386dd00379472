/*
 * Offers the conversion between pads and holes as two menu commands and one script method. The
 * commands share a layer dialog and differ only in direction; the script method takes its first
 * argument as text and shows no dialog here.
 */
#include "rout/ui/pad_hole_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/controls/layer_checklists.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "foundation/text/format.hpp"
#include "rout/pads_holes.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_table.hpp"

#include <QDialog>
#include <QPointer>

namespace kv {

namespace {

constexpr int kLayerDescriptionStyle = 3;

void PickLayersAndConvert(bool toHoles, QWidget* parent) {
    // The set starts with the shown layers that have data and is handed to the dialog by pointer,
    // so the conversion below works on the set as the dialog left it. Any result other than
    // Accepted converts nothing.
    SET_OF_SMALL_INTS layers = ShownLayersWithData();
    const std::string note = FormatString(
        "Pick layers to convert. Elements of D Code shape %s will be transcoded to elements of "
        "shape %s.",
        toHoles ? "\"C\"" : "\"N\"", toHoles ? "\"N\"" : "\"C\"");
    CLayersListDialog dialog(&layers, CurrentLayer(), nullptr, kLayerDescriptionStyle, note.c_str(),
                             {}, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    ConvertPadsAndHoles(toHoles, layers);
}

} // namespace

void AddPadHoleCommands(CommandTable& commands, QWidget* parent) {
    // The hooks can outlive the parent window; the QPointer then becomes null, and the dialog
    // opens without a parent instead of using a dangling pointer.
    QPointer<QWidget> owner(parent);
    commands.SetHooks(kCmdPadsToHoles, {[owner] { PickLayersAndConvert(true, owner); }, {}, {}});
    commands.SetHooks(kCmdHolesToPads, {[owner] { PickLayersAndConvert(false, owner); }, {}, {}});
}

void InstallPadHoleCommands() {
    AddCommandExtension(AddPadHoleCommands);
    ScriptServerTable().BindMember(
        "ConvertPadsToHoles", [](ScriptObjectFields&, DispatchArguments arguments) {
            return ScriptVariant(ConvertPadsToHolesFromScript(arguments[0].ToText()));
        });
}

} // namespace kv
