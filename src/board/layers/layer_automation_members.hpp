#pragma once

namespace kv {

class DispatchTable;

// Binds the automation members the board serves on the current job:
// LayerName, GetLayerPolarityChanges, the polarity separation and
// combination, OptimizePaintScratch and ConvertNegativeToPositive.
void BindLayerAutomationMembers(DispatchTable& table);

} // namespace kv
