#pragma once

class QWidget;

namespace kv {

class CommandTable;

inline constexpr const char* kDefaultsRestoredText =
    "Defaults will be restored after you restart %s";

// Sets the handlers of the application's own commands and the main frame's
// settings commands; dialogs open over the parent.
void AddAppCommands(CommandTable& commands, QWidget* parent);

} // namespace kv
