#pragma once

class QWidget;

namespace kv {

class CommandTable;

// Edit's Cut, Copy and Paste of elements through the system clipboard, the
// crosshair as the reference point; Cut asks as Delete does. Dialogs open
// over the parent.
void AddClipboardCommands(CommandTable& commands, QWidget* parent);

} // namespace kv
