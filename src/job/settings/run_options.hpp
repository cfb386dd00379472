#pragma once

#include "foundation/numbers/unit_values.hpp"

#include <cstdint>

namespace kv {

// Options that the settings record has no place for: kept for the run only.

// How polygons become skeletons.
struct SKELETON_OPTIONS {
    // 0 complete, 1 backbone only, 2 end points only.
    std::int8_t method = 1;
    // The width of the drawn skeleton; 100 mil until set.
    DIM_UNITS brushWidth{100.0, 1};
};

SKELETON_OPTIONS& SkeletonOptions();

// The contour DRC counts polygons as pads (true) or as traces.
bool& DrcPolygonsAsPads();

} // namespace kv
