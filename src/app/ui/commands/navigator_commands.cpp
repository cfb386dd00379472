#include "app/ui/commands/navigator_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "view/navigate/navigator_state.hpp"

namespace kv {

void AddNavigatorCommands(CommandTable& commands) {
    commands.SetHooks(
        kCmdNavigateSelection,
        {[] { view::NavigateSelectedElements(view::TheNavigator(), "selected"); }, {}, {}});
    commands.SetHooks(kCmdNavigateMarkers,
                      {[] { view::ReopenLastNavigator(view::TheNavigator()); }, {}, {}});
}

} // namespace kv
