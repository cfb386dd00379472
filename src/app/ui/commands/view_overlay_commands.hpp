#pragma once

class QWidget;

namespace kv {

class CommandTable;

// The View menu's grid, mark, frame and crosshair commands and the
// Blankouts popup's Show and Delete All; the grid units dialog opens over
// the parent, and the grid commands give the view the focus.
void AddOverlayCommands(CommandTable& commands, QWidget* parent, QWidget& view);

// View ▸ Units: the "Grid units" dialog; on OK the spacing is stored (0 as
// 1), recorded and the grid drawn with it. False when cancelled.
bool AskGridUnits(QWidget* parent);

} // namespace kv
