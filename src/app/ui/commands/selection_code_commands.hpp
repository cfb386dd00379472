#pragma once

class QWidget;

namespace kv {

class CommandTable;

// 33143 and 33144: the D-codes or the tool codes of the selection in their
// list, copied through the shell's clipboard text; enabled while a selection
// exists.
void AddSelectionCodeCommands(CommandTable& commands, QWidget* parent);

} // namespace kv
