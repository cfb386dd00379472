#pragma once

namespace kv {

class CommandTable;

// The editing cursor's coordinate commands: View ▸ Coordinates Origin's
// 32907 "Relative Origin" and 33605 "Set Relative Origin" (also Shift+R in
// the view), and the view menu's 32911 and 32912 (X,Y or polar read-out).
void AddCursorCoordinateCommands(CommandTable& commands);

} // namespace kv
