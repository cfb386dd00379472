#pragma once

namespace kv {

class CommandTable;

namespace view {
class CZorb7View;
} // namespace view

// The selection-exists rule: the selected bank holds elements and is shown.
bool SelectionShown();
// The View menu's position commands: Show All, the zoom steps, zoom on the
// selection, redraw at the cursor, the reference zoom, the pans and the
// screen walk. Those that move the view are refused with a beep while
// drawing is suspended.
void AddViewCommands(CommandTable& commands, view::CZorb7View& view);
// Shift+F12 over the frame: the navigation window opened or closed, the
// focus left where it is; checked while it is open.
void AddNavigationCommand(CommandTable& commands, view::CZorb7View& view);

} // namespace kv
