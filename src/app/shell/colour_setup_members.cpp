#include "app/shell/colour_setup_members.hpp"

#include "app/menus/command_ids.hpp"
#include "app/shell/app_messages.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/colours/colour_setups.hpp"

#include <span>

namespace kv {

void BindColourSetupMembers(DispatchTable& table) {
    using MemberArguments = std::span<const ScriptVariant>;
    table.BindMember("ColorsSetup", [](ScriptObjectFields&, MemberArguments arguments) {
        return ScriptVariant(
            view::ColorsSetupFile(arguments[0].ToInteger() != 0, arguments[1].ToText()));
    });
    table.BindMember("SetupLayerColorDialog", [](ScriptObjectFields&, MemberArguments) {
        SendCommandToMainFrame(kCmdChangeCurrentLayerColor);
        return ScriptVariant();
    });
}

} // namespace kv
