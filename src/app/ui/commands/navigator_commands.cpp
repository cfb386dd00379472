#include "app/ui/commands/navigator_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "board/store/board_database.hpp"
#include "view/navigate/navigator_state.hpp"

namespace kv {

namespace {

bool AnyElementSelected() {
    return Board().banks[BankIndex(kSelectedBank)].highestUsedLayer > 0;
}

bool NavigatorToReopen() {
    return view::TheNavigator().lastKind != view::kNavigatorNone;
}

} // namespace

void AddNavigatorCommands(CommandTable& commands) {
    commands.SetHooks(kCmdNavigateSelection,
                      {[] { view::NavigateSelectedElements(view::TheNavigator(), "selected"); },
                       AnyElementSelected,
                       {}});
    commands.SetHooks(
        kCmdNavigateMarkers,
        {[] { view::ReopenLastNavigator(view::TheNavigator()); }, NavigatorToReopen, {}});
}

} // namespace kv
