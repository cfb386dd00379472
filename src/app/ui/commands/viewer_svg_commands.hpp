#pragma once

class QWidget;

namespace kv {

class CommandTable;

// The 3DView menu (33880 the viewer on the job's 3D files, 33881 the viewer
// alone, 33898 the 3D files into a chosen archive) and File ▸ Print To
// ".svg" File (33900-33903). Offered while a layer holds elements and the
// writer they need is installed (the viewer alone needs none).
void AddViewerAndSvgCommands(CommandTable& commands, QWidget* parent);

} // namespace kv
