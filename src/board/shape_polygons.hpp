#pragma once

#include "board/aperture_shape.hpp"
#include "geometry/records/poly_group.hpp"

namespace kv {

// The shape as polygon groups centred on the origin, paint and scratch
// primitives combined level by level; turned by the shape's rotation when
// rotate is set. The out list is emptied first; no primitives give an empty
// list.
void ShapeToPolyGroups(GroupListPtr& out, const DC_SHAPE& shape, bool rotate);

} // namespace kv
