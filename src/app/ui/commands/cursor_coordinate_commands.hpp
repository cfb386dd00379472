#pragma once

class QWidget;

namespace kv {

class CommandTable;

// The editing cursor's coordinate commands: View ▸ Coordinates Origin's
// 32906 "Absolute Origin (0, 0)", 32907 "Relative Origin" (a radio pair on
// the current mode) and 33605 "Set Relative Origin" (also Shift+R in the
// view); the Position bar's Relative (1271, also R) and Polar (1738)
// buttons; and the view menu's 32911 and 32912 (X,Y or polar read-out). The
// modes stay while a measurement shows dx and dy.
// Relative and Polar give the view the focus.
void AddCursorCoordinateCommands(CommandTable& commands, QWidget& view);

} // namespace kv
