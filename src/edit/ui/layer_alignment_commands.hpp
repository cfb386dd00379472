#pragma once

namespace kv {

// Adds the commands that centre and align whole layers (Edit > Layers) and
// those that centre the selection in the frame and snap it to the grid
// (Edit > Edit Selection) to the main frame's table.
void InstallLayerAlignmentCommands();

} // namespace kv
