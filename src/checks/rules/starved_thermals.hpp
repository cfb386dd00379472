#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <vector>

namespace kv {

// What the starved-thermal search looks at: the copper areas of one layer
// (borrowed), the spots to examine and the minimum connection width in
// database units; the search appends the starved spots.
struct THERMAL_CHECK_DATA {
    std::vector<const lPOLYGROUP*> outlines;
    std::vector<lPOINT> spots;
    std::vector<lPOINT> violations;
    std::int32_t minimumWidth = 0;
};

// The spots whose copper, in an area with holes, hangs on connections
// narrower than the minimum width less 5: the area shrunk by that width
// falls apart, and the spot's piece holds no other spot and is not more than
// 60% of the area the whole would keep. Nothing under a width of 7.
void FindStarvedThermals(THERMAL_CHECK_DATA& data);

} // namespace kv
