#pragma once

namespace kv {

class CommandTable;

// The Macro menu's Record/Done and Pause/Resume, checked while they hold;
// Run, Stop and Unload of the kept macro through the BASIC host; Done tells
// every live automation object.
void AddMacroCommands(CommandTable& commands);

} // namespace kv
