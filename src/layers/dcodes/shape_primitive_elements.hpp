#pragma once

#include "geometry/primitives/point.hpp"

namespace kv {

class DCODE_TABLE;
struct DC_SHAPE;

// Make Primitives: one unselected element per primitive of the shape,
// centred at the point on the layer's first sub-layer, in one edit step.
// "%s generated in layer %d at (%s)\n%s" tells the elements and the D-codes
// created. False after error 94, the layer as it was.
bool GenerateShapePrimitives(DCODE_TABLE& table, const DC_SHAPE& shape, int layer, lPOINT at,
                             bool roundedEndsOk);

} // namespace kv
