#pragma once

#include "board/tables/layer_descriptors.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/numbers/int_ranges.hpp"
#include "foundation/reporting/exceptions.hpp"

#include <array>
#include <functional>

namespace kv {

struct LAYER_ENTRY;

// Separating a layer puts each of its polarity runs on a layer of its own,
// one paint sub-layer each, the scratch flag giving the run its polarity;
// combining stacks neighbouring layers of one board layer back into one.
// Both move whole sub-layers.

// Layer ranges as two sets: the first layers and the last layers, taken in
// step.
using RANGE_PAIR = std::array<SET_OF_SMALL_INTS, 2>;
// The range after `range` (start with an empty one); false when none follows.
// A range whose last layer is missing from the second set is one layer.
bool NextRangePair(const RANGE_PAIR& pair, IntRange& range);

// Layer-table moves. The caller empties dst beforehand.
// Both banks' sub-layers, the descriptor and the element counters of src go
// to dst; src's descriptor is reset.
void MoveLayer(int dst, int src);
// The descriptor and counters alone, the elements staying where they are.
void MoveLayerDescriptorAndCounts(int dst, int src);
// The transfer of a selection to another layer: src's sub-layers to the end
// of dst, src's elements recorded as removed and the moved ones as added,
// the counters following them.
void MoveLayerEntryWithUndo(LAYER_ENTRY& dst, LAYER_ENTRY& src);
// Closes the empty layers of the range from below; the layers above it keep
// their numbers. The number of empty layers removed.
int CompactLayerRange(const IntRange& range);
// The first layer from `from` below the highest used one without data; 0
// when none.
int FirstEmptyLayerBelowTop(int from);
// Two neighbouring shown layers carry the same board-layer number.
bool AnyAdjacentLayersShareBoardLayer();

// The neighbours of the layer on its board layer with its negative flag that
// hold data. With `invisible` the layer must be shown, and a hidden neighbour
// stops the range and is reported there (0 when none); empty when the layer
// does not qualify.
IntRange FindCombinableRange(int layer, int* invisible);
// Clears the selection, then stacks each range into its first layer by drawn
// polarity (scratch flag cleared) and closes the gaps; `out` gets the layers
// that resulted. False after an allocation failure, with every layer as it
// was.
bool CombineLayerRanges(const RANGE_PAIR& pair, SET_OF_SMALL_INTS& out);

// The layer's polarity runs into table entries first.. and the work bank;
// the switch count, 0 without change for one paint run.
int SeparateLayerInto(int first, int layer, LAYER_TABLE& table);
// Clears the selection and separates the members, moving the layers above
// up; `pair` gets the ranges made. False with error 194 when the layers
// would pass 255.
bool SeparateLayers(const SET_OF_SMALL_INTS& layers, RANGE_PAIR& pair);

// The commands: one undo step each, kind 7 for a combination, 8 for a
// separation.
// The layers combined; -1 when declined or failed.
int CombineAtLayerCommand(int layer);
// The ranges combined, -1 on failure.
int CombineAllCommand();
// Runs a command's work with its failures handled, as RunGuarded does; true
// when the work returned.
using GuardedRunner = std::function<bool(const std::function<void()>&)>;

// The layers combined into the lowest of their board layer's shown layers.
// The work goes through run, which may show a progress window around it;
// what it found is told once run has returned.
int CombineLayersByBoardNumber(const GuardedRunner& run = RunGuarded);
// The layers the layer became; -1 on failure.
int SeparateLayerCommand(int layer);
// The layers added; -1 with error 149 when they would pass 255.
int SeparateAllCommand();

// Registers the undo actions of data kinds 7 and 8.
void InstallSeparateCombineUndo();

// Automation: error 158 and -1 for an invalid layer number.
int PolaritySeparateLayer(int layer);
int PolaritySeparateAll();
int PolarityCombineAtLayer(int layer);
int PolarityCombineAll();

} // namespace kv
