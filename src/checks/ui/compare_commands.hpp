#pragma once

class QWidget;

namespace kv {

class CommandTable;

// Special Modules > Compare Layers: Find Differences, Show Differences, Save
// Differences To File, Compare By Layer Name.
void AddCompareCommands(CommandTable& commands, QWidget* parent);

} // namespace kv
