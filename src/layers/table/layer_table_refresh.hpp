#pragma once

namespace kv {

// After a change that may touch any layer: the banks' highest used layers
// recounted, the job's data changed, the Layers bar and every row of the
// Layers dialog shown again and the view redrawn when it changed.
void RefreshAfterLayerTableChange();

} // namespace kv
