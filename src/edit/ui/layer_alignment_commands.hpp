#pragma once

namespace kv {

// Adds the commands that centre and align whole layers (Edit > Layers) and
// the one that centres the selection in the frame (Edit > Edit Selection) to
// the main frame's table.
void InstallLayerAlignmentCommands();

} // namespace kv
