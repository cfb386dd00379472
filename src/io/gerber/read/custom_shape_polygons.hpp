#pragma once

#include "board/dcodes/aperture_shape.hpp"

namespace kv {

// The least polygon form of a custom (M) shape: its primitives replaced by
// the polygon groups they cover, paint and scratch combined, under the same
// name. False, the shape unchanged, when they cover nothing. Fitting a
// standard shape is not done here.
bool ConvertCustomShapeToPolygons(DC_SHAPE& shape);

} // namespace kv
