#pragma once

#include "board/store/board_database.hpp"

#include <functional>

namespace kv {

// The larger of the last sub-layer numbers of the layer in banks 0 and 1; 0
// when both are empty.
std::int32_t TopSublayerNumberOfLayer(std::int32_t layer);
bool LayerHasSublayersInBoard(std::int32_t layer);

// Drawing clear: an even number on a layer without the scratch flag, or an
// odd one on a layer with it. A position's number 0 counts as paint.
bool IsSublayerClear(const SUBLAYER* sublayer);
bool IsRegionClear(const REGION* region);
bool IsNodeClear(const NODE* node);
bool IsPositionClear(const POSITION& position);

bool IsSublayerOnNegativeLayer(const SUBLAYER* sublayer);
bool IsRegionOnNegativeLayer(const REGION* region);
bool IsNodeOnNegativeLayer(const NODE* node);
bool IsLayerEntryNegative(const LAYER_ENTRY& entry);
bool IsPositionNegative(const POSITION& position);
bool IsLayerEntryOnScratchLayer(const LAYER_ENTRY& entry);
bool IsNodeScratch(const NODE* node);
bool LayerEntryHasScratch(const LAYER_ENTRY& entry);
// Neither negative nor scratch, and every sub-layer odd.
bool IsPlainPaintLayerEntry(const LAYER_ENTRY& entry);
std::uint8_t GetLayerTypeOfPosition(const POSITION& position);
std::uint8_t GetBoardLayerOfPosition(const POSITION& position);

// The next sub-layer of the position's entry, else the first of the next
// layer with data, going from a bank's highest used layer on to layer 1 of
// the other board bank. Unchanged when the board is empty.
void NextSublayerPosition(POSITION& position);

// The sub-layer number for new paint (or scratch) elements of a layer: the
// topmost level of that polarity, unless levels of the other polarity above
// it would cover the new polygons; then a new level above everything.
// newPolygons gives the elements' polygons as a list the caller then owns.
std::int32_t ChooseSublayerForNewElement(bool scratch, std::int32_t layer,
                                         const std::function<lPOLYGROUP*()>& newPolygons);

} // namespace kv
