#pragma once

#include "board/dcodes/aperture_shape.hpp"

namespace kv {

// Whether the primitives of a custom (M) shape, paint and scratch combined,
// cover any area. The shape keeps its primitives: written back, a macro is
// the same primitives it was read as.
bool CustomShapeCoversArea(const DC_SHAPE& shape);

} // namespace kv
