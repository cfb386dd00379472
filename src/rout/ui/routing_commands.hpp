#pragma once

class QWidget;

namespace kv {

class CommandTable;

// Tools ▸ Routing: Selection Measurements (33742, while the selection is
// shown), Reset Precedences (34079, while the selection is shown and
// an NC tool is defined), Remove Lead-In (33484), Group To Paths (33373),
// Strict Group To Paths (33864) and Chords To Arcs (33468, after the
// "Tolerance" dialog), these four while the selection is shown.
void AddRoutingCommands(CommandTable& commands, QWidget* parent);
// Adds them to the main frame's commands when it is made, and installs the
// routing engines that the shell's own commands call through its seams
// (Edit ▸ Edit Selection ▸ Ungroup To Traces); called by main before the
// program starts.
void InstallRoutingCommands();

} // namespace kv
