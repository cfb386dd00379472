#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "geometry/records/poly_group.hpp"

namespace kv {

// Set operations on the drawn images of layers (paint united, scratch cut,
// an invisible layer empty); each writes its result back as region elements
// on the layer's lowest sub-layer, one undo step. Every one clears the
// selection first.

// The target's elements replaced by the union of both images; the number of
// elements added.
int UniteLayers(int target, int other);
// The target's elements replaced by its image minus the other's.
int SubtractLayer(int target, int other);
// Clips the layer to the mask layer's image: elements inside stay, elements
// outside go, elements across the edge become their clipped polygons; the
// number of polygons added, with "Layer %d changed" or "No change"; -1 when
// it failed or was cancelled, the layer left as it was. Throws, before
// changing anything, for a negative layer and for a layer with more than one
// sub-layer number.
int IntersectTwoLayers(int layer, int mask);
// Each member whose first sub-layer is paint and that has at most three
// sub-layer numbers: its lowest paint and the scratch above become regions
// of paint minus scratch; the number of layers changed, -1 on failure with
// every layer as it was.
int ScratchHolesToPolygons(const SET_OF_SMALL_INTS& layers);

// The layer's elements replaced by the polygons (consumed), one undo step;
// -1 on failure with the layer as it was.
int ReplaceLayerWithPolygons(int layer, GroupListPtr list);
// The polygons (consumed) as region elements on the layer's lowest
// sub-layer, committed with undo.
int AddPolygonsToLayer(int layer, GroupListPtr list);

} // namespace kv
