#pragma once

namespace kv {

class CommandTable;

// The Macro menu's Record/Done and Pause/Resume, checked while they hold.
void AddMacroCommands(CommandTable& commands);

} // namespace kv
