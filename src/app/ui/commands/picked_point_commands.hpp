#pragma once

class QWidget;

namespace kv {

class CommandTable;

// The two last-inspected commands (the other end, E; the arc centre or the
// previous vertex, Shift+E): keyboard commands of the main window without a
// menu item.
void AddInspectCommands(CommandTable& commands, QWidget& window);

} // namespace kv
