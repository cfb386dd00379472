#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <string>

namespace kv::view {

// A rectangle turned by `angle` (radians) about its centre; all zero when
// there is none.
struct ORIENTED_RECTANGLE {
    lPOINT centre{0, 0};
    std::int32_t width = 0;
    std::int32_t height = 0;
    double angle = 0;

    friend bool operator==(const ORIENTED_RECTANGLE&, const ORIENTED_RECTANGLE&) = default;
};

// The rectangle covering the groups along the line fitted through their
// centroids; all zero for fewer than two groups or when a centroid lies
// farther than 8 % of the fitted segment's length from it. The groups are
// left as they are.
ORIENTED_RECTANGLE OrientedCoveringRectangle(const lPOLYGROUP* groups);

// The automation's SmallestCoveringRectangle of the layer's selected
// elements: the corners as "x, y" pairs joined by ", ", a line feed, then
// "cx, cy, width, height, angle" in the display units and degrees ("%.2f");
// empty when there is no rectangle.
std::string SmallestCoveringRectangleText(std::int32_t layer);

} // namespace kv::view
