#pragma once

#include "app/ui/bars/bar_buttons.hpp"
#include "app/ui/bars/main_frame_bars.hpp"

#include <functional>
#include <span>
#include <string>

class QToolBar;

namespace kv {

class CommandTable;

// The icon size the settings record asks for, 24 when it holds none of 16,
// 24, 32 and 48.
int ToolbarIconSize();

// The table's buttons, up to a row of command 0, on an icon toolbar: each
// (size + 11) x (size + 6) pixels, its images size x size (see IconBarIcon).
void LoadIcons(QToolBar& bar, std::span<const BarButton> table, CommandTable& commands, int size);

// Fills the icon toolbars (Main, Editing, Insert, Routing, Macro) at the
// given icon size, the AddOns bar and the button rows of the Screen and
// Visibility bars. Each button is its command's action, so it follows the
// command table's update pass; one whose command has no handler shows
// disabled. The Screen bar's grid button shows gridSpacingText, rewritten in
// the update pass only when it differs.
void BuildButtonBars(const MainFrameBars& bars, CommandTable& commands, int iconSize,
                     std::function<std::string()> gridSpacingText);

} // namespace kv
