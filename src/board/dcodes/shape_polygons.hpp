#pragma once

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "geometry/records/poly_group.hpp"

namespace kv {

// The shape as polygon groups centred on the origin, paint and scratch
// primitives combined level by level; turned by the shape's rotation when
// rotate is set. The out list is emptied first; no primitives give an empty
// list.
void ShapeToPolyGroups(GroupListPtr& out, const DC_SHAPE& shape, bool rotate);

// Whether ShapeToPolyGroups gives the shape any area. A shape of paint
// primitives only covers area once one of them does, which spares the union.
bool ShapeCoversArea(const DC_SHAPE& shape);

// The leading scratch primitives (up to the first paint one) united as one
// area into out; false when that is empty.
bool LeadingPolarityOutline(GroupListPtr& out, const DC_SHAPE& shape);

// The primitives of the shape as it is turned: unrotated shapes as
// GetShapeAsPrimitives, turned ones as the polygon lists of their polygons.
SHAPE_PRIMITIVES GetShapePrimitivesRotated(const DC_SHAPE& shape);

} // namespace kv
