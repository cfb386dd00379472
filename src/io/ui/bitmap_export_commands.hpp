#pragma once

class QWidget;

namespace kv {

class CommandTable;

// View ▸ Save As Bitmap (33276-33279): the view or the frame into one
// bitmap file through "Print to .bmp", or one file per board layer picked
// in "Board Layers" from a base name; each runs the export with the run's
// options.
void AddBitmapExportCommands(CommandTable& commands, QWidget* parent);

} // namespace kv
