#pragma once

#include <functional>

class QWidget;

namespace kv {

class CommandTable;

// The commands of libraries above the shell: each extension adds its
// handlers to the main frame's table when the frame is made, with the frame
// as the parent of its dialogs. The program installs them before it starts.
using CommandExtension = std::function<void(CommandTable& commands, QWidget* parent)>;
void AddCommandExtension(CommandExtension extension);
void AddExtensionCommands(CommandTable& commands, QWidget* parent);

} // namespace kv
