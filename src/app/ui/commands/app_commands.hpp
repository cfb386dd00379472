#pragma once

class QWidget;

namespace kv {

class CommandTable;

// The application's own commands and the main frame's settings commands
// served with them.
enum AppCommandId : int {
    kCmdRestoreFactoryDefaults = 33090,
    kCmdUndoMemory = 33094,
    kCmdStartupBySystem = 33211,
    kCmdStartupLastUsed = 33212,
    kCmdStartupChosen = 33213,
    kCmdDeveloperTest = 33584,
    kCmdDeveloperNothing = 33799,
    kCmdDropLayerPath = 33979,
};

inline constexpr const char* kDefaultsRestoredText =
    "Defaults will be restored after you restart %s";

// Sets the handlers of those commands; dialogs open over the parent.
void AddAppCommands(CommandTable& commands, QWidget* parent);

} // namespace kv
