#pragma once

#include "board/dcodes/aperture_shape.hpp"

namespace kv {

// A C, S, D or E shape loses its hole; an M shape of one outline with holes
// becomes that outline alone, as a custom shape of one polygon primitive.
// True when the shape changed; any other shape stays as it is.
bool RemoveShapeHole(DC_SHAPE& shape);

} // namespace kv
