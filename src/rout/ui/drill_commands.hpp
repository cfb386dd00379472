#pragma once

class QWidget;

namespace kv {

class CommandTable;

// Tools ▸ Drill: Show Path (33724) and the sorts 33725 (proximity from the
// lower left), 33924 (from the upper left), 33726 (serpentine), 33858 (X
// first) and 33859 (Y first), each after the drill layer chooser.
void AddDrillCommands(CommandTable& commands, QWidget* parent);
// Adds them to the main frame's commands when it is made.
void InstallDrillCommands();

} // namespace kv
