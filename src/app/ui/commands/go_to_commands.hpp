#pragma once

class QWidget;

namespace kv {

class CommandTable;

namespace view {
class CZorb7View;
} // namespace view

// The Go To dialog with the X (or Y) field focused, polar while the polar
// display is on: what the Position bar's X and Y buttons run.
void GoToFromPositionBar(bool yField);

// Go: Coordinates (33252), Polar (33255), the X and Y keys (33253, 33254)
// and the Position bar's X and Y buttons (1278, 1279),
// Frame Corner (33148), Center Of Data (32903) and Absolute Origin (32901);
// each gives the view the focus.
void AddGoToCommands(CommandTable& commands, view::CZorb7View& view);

} // namespace kv
