#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <array>

namespace kv {

// The four sides of the box, counter-clockwise from its low corner.
inline std::array<END_PTS, 4> RectangleOutlineSegments(const lRECT& box) {
    const lPOINT a{box.minx, box.miny};
    const lPOINT b{box.maxx, box.miny};
    const lPOINT c{box.maxx, box.maxy};
    const lPOINT d{box.minx, box.maxy};
    return {END_PTS{a, b}, END_PTS{b, c}, END_PTS{c, d}, END_PTS{d, a}};
}

} // namespace kv
