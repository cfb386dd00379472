#pragma once

class QWidget;

namespace kv {

class CommandTable;

// Tools ▸ Special Modules: Pads To Holes (33786) and Holes To Pads (33860),
// each after the layer list over the shown layers with data.
void AddPadHoleCommands(CommandTable& commands, QWidget* parent);
// Adds them to the main frame's commands when it is made, and binds the
// script method ConvertPadsToHoles.
void InstallPadHoleCommands();

} // namespace kv
