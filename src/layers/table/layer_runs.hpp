#pragma once

#include "foundation/numbers/int_ranges.hpp"

#include <string>

namespace kv {

// The layer and the loaded layers that follow it without a gap.
IntRange LoadedRunFrom(int layer);
// Each layer of the range moved n places, its descriptor and counters with
// it, the vacated layers left empty with default descriptors; false, nothing
// moved, when the range would leave 1..255. The places moved onto must be
// empty or part of the range.
bool ShiftLayerRange(const IntRange& range, int n);
// The range's layers emptied, without undo, and their descriptors reset.
void ClearLayerRange(const IntRange& range);

// The run of loaded layers from the layer moved n places (up when negative)
// onto empty layers; false when those are loaded or past 1 or 255. Recorded
// as TransferLoadedLayersRange.
bool MoveLayerBlock(int layer, int n);
// Whether the Layers dialog's Move Up and Move Down may move the current
// layer's run.
bool CanMoveLayerBlockUp(int layer);
bool CanMoveLayerBlockDown(int layer);

// The selected run first..last put before the current layer, loaded layers
// there pushed towards 255 only as far as needed; the error box's text, or
// empty.
std::string InsertSelectedLayers(const IntRange& selectedRun, int current);

// The loaded layers renumbered in ascending board-layer order, board layer 0
// last; the number of layers that moved.
int OrderLayersByBoardLayer();
// Every layer's board-layer number made its layer number; the number
// changed.
int RenumberBoardLayers();

} // namespace kv
