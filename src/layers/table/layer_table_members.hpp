#pragma once

namespace kv {

class DispatchTable;

// Binds the layer table's automation members: LayerBoardNum, the writes of
// LayerVisible, LayerNegative, LayerScratch, LayerFill and LayerColor,
// AllLayersVis, LayerDelete, TransferLoadedLayersRange and
// RenumberBoardLayers.
void BindLayerTableMembers(DispatchTable& table);

} // namespace kv
