/*
 * Lets scripts reach the colour setups: one member hands a yes/no flag and a file name to the
 * view's code and returns its answer, the other sends a menu command to the main frame and returns
 * an empty value.
 */
#include "app/shell/colour_setup_members.hpp"

#include "app/menus/command_ids.hpp"
#include "app/shell/app_messages.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/colours/colour_setups.hpp"

#include <span>

namespace kv {

void BindColourSetupMembers(DispatchTable& table) {
    table.BindMember("ColorsSetup", [](ScriptObjectFields&, DispatchArguments arguments) {
        return ScriptVariant(
            view::ColorsSetupFile(arguments[0].ToInteger() != 0, arguments[1].ToText()));
    });
    table.BindMember("SetupLayerColorDialog", [](ScriptObjectFields&, DispatchArguments) {
        SendCommandToMainFrame(kCmdChangeCurrentLayerColor);
        return ScriptVariant();
    });
}

} // namespace kv
