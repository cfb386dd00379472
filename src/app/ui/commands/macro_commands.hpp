#pragma once

class QWidget;

namespace kv {

class CommandTable;

// The Macro menu: Record/Done and Pause, checked while they hold; Run, Stop,
// Resume and Unload of the kept macro through the BASIC host; Load, Load And
// Run and the recent macros; Done tells every live automation object;
// Library starts the script library program. Dialogs open over the parent.
void AddMacroCommands(CommandTable& commands, QWidget* parent);

} // namespace kv
