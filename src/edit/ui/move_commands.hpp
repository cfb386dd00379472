#pragma once

class QWidget;

namespace kv {

class CommandTable;

// "Move Layers" (33101), the selection moved by a typed displacement (33544)
// and by the one the last selection move used (34028, "Move by %s").
void AddMoveCommands(CommandTable& commands, QWidget* parent);

} // namespace kv
