#pragma once

class QWidget;

namespace kv {

class CommandTable;

// Edit ▸ Layers: the element order of the visible layers sorted by
// proximity, 112 by point-to-point distance and 114 by the larger of the X
// and Y distances; statement SortByProximity.
void AddElementOrderCommands(CommandTable& commands, QWidget* parent);
// Adds them to the main frame's commands when it is made.
void InstallElementOrderCommands();

} // namespace kv
