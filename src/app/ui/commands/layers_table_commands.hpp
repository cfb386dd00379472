#pragma once

class QWidget;

namespace kv {

class CommandTable;

// The Layers dialog (32784, F10), run modally over the parent, and the
// all-layers visibility commands 1260 (toggle) and 1261 (on).
void AddLayersTableCommands(CommandTable& commands, QWidget* parent);

} // namespace kv
