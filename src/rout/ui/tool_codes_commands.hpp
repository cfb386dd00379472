#pragma once

class QWidget;

namespace kv {

class CommandTable;

// Setup ▸ Tool Codes...: the CAM folder made when missing, then the
// tools-setup form over ToolsSetupCallback.
void RunToolCodesCommand();
void AddToolCodesCommands(CommandTable& commands, QWidget* parent);

// The command, the bridge's tools-setup form and the tool members of the
// scripts (ToolShape, ToolCount, ToolNumbersTranscode(Ascending)).
void InstallToolCodesCommands();

} // namespace kv
