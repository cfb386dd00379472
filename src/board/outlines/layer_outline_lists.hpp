#pragma once

#include "board/outlines/layer_outline_sets.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <vector>

namespace kv {

// Clears the set; whether its layer (the set's user tag) has elements to
// outline in bank 0. With onlyVisible an invisible layer has none, and when
// the view hides selected elements they take no part; otherwise the layer's
// selected elements are first moved back into bank 0.
bool LayerOutlineSetReady(GRP_QT& set, bool onlyVisible);

// GenerateElementOutlines on the bank-0 entry of the set's layer when
// LayerOutlineSetReady passes; true when there was nothing to outline.
bool AddLayerOutlinesToSet(GRP_QT& set, const OUTLINE_SET_OPTIONS& options);

// The outlines of the layers of the set, in increasing order, as one list:
// a scratch layer cuts what the layers before it left, the others are added.
// Each layer is made with a negative margin of 1000 and text blocks entered;
// the options' clip frame and visibility apply. Progress texts go to the
// status bar followed by "...".
GroupListPtr CollectLayerOutlines(const SET_OF_SMALL_INTS& layers,
                                  const OUTLINE_SET_OPTIONS& options);

// CollectLayerOutlines of each layer alone, in order. A layer's elements are
// read on this thread while the layers before it are merged on workers, the
// last on this thread; the result does not depend on which.
std::vector<GroupListPtr> CollectEachLayerOutlines(const std::vector<int>& layers,
                                                   const OUTLINE_SET_OPTIONS& options);

// The outlines of one layer entry (no clip, every element, text blocks
// entered, negative made positive) as a list; empty when the walk stopped.
GroupListPtr LayerOutlinesToList(const LAYER_ENTRY& entry);

// Cuts the list out of the set while the progress suffix reads " scratch
// polygons" followed by the suffix it had; the suffix is put back after.
void CutScratchPolygons(GRP_QT& set, GroupListPtr& list);

// Writes the set into its layer as polygon elements of the polygon REGION
// (the store keeps no D-code for polygons) at the first paint sub-layer of
// the bank, emptying the
// set, then commits both work banks into the selection with undo. The
// number committed, also added to the progress reporter's second counter.
int StoreSetAsRegions(GRP_QT& set, std::uint32_t bank);

} // namespace kv
