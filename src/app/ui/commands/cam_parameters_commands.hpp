#pragma once

class QWidget;

namespace kv {

class CommandTable;

// File ▸ CAM Parameters: 34102 writes the CAM-parameters file chosen in a
// save dialog, 34103 restores the options from a file chosen in an open
// dialog; dialogs open over the parent.
void AddCamParametersCommands(CommandTable& commands, QWidget* parent);

} // namespace kv
