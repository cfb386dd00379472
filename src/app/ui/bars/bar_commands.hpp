#pragma once

#include "app/ui/bars/bar_layout.hpp"
#include "app/ui/bars/main_frame_bars.hpp"

class QWidget;

namespace kv {

class CommandTable;

// The View ▸ Toolbars commands and their ids.
enum BarCommandId : int {
    kCmdBarsAllOff = 33047,
    kCmdBarsAllOn = 33048,
    kCmdBarsCommon = 33442,
    kCmdBarsDefault = 33750,
    kCmdIconSize16 = 33891,
    kCmdIconSize24 = 33892,
    kCmdIconSize32 = 33893,
    kCmdIconSize48 = 33894,
    // Alt+1 .. Alt+9: the Favorites bar's first nine buttons.
    kCmdFavoriteFirst = 33711,
    kCmdFavoriteLast = 33719,
};

inline constexpr const char* kBarsDefaultRestartText =
    "You need to close and restart %s for the changes to take effect.";
inline constexpr const char* kIconSizeRestartText =
    "You must restart %s for changes to take effect";

// The bar groups, the default layout at the next start, the icon sizes, the
// toggle of each bar (its id; checked while shown) and the Favorites bar's
// accelerators, which its bar gives their runner; those go on the frame.
void AddBarCommands(CommandTable& commands, const MainFrameBars& bars, QWidget& frame,
                    NavigationSwitch showNavigation);

} // namespace kv
