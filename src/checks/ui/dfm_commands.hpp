#pragma once

class QWidget;

namespace kv {

class CommandTable;

// The DFM menu's commands: All Violations (33740), Display Results (33649,
// while markers exist), Save and Restore Parameters (33869, 33868) through
// the text file dialog, which starts from the last file chosen.
void AddDfmCommands(CommandTable& commands, QWidget* parent);
// Adds them to the main frame's commands when it is made, shows the DFM
// results in the markers navigator and the text window, and gives the
// shell's Save XML Report its writer.
void InstallDfmCommands();

} // namespace kv
