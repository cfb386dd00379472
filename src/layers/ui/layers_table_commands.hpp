#pragma once

class QWidget;

namespace kv {

class CommandTable;

// The Layers dialog (32784, F10), run modally over the parent, and the
// commands of its menu on the names file and the type guess.
void AddLayersTableCommands(CommandTable& commands, QWidget* parent);
// Adds them to every main frame made from now on.
void InstallLayersTableCommands();

} // namespace kv
