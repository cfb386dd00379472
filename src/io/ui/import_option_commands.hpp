#pragma once

class QWidget;

namespace kv {

class CommandTable;

// File ▸ Import's option sheets: "Gerber Options For Import" (33022) and
// "Drill Options" (33267) and "DXF Options" (34140) over the program's
// settings.
void AddImportOptionCommands(CommandTable& commands, QWidget* parent);
// Adds them to the main frame's commands when it is made.
void InstallImportOptionCommands();

} // namespace kv
