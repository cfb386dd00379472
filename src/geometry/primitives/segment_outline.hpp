#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <functional>

namespace kv {

// The four corners of a straight draw with flat ends, in outline order, and
// the box of the mapped corners (empty until MapCorners).
struct SEGMENT_OUTLINE {
    lPOINT c0{0, 0};
    lPOINT c1{0, 0};
    lPOINT c2{0, 0};
    lPOINT c3{0, 0};
    lRECT box = kEmptyRect;

    // Applies fn to c3, c2, c1, c0 in that order and boxes the results.
    void MapCorners(const std::function<void(lPOINT&)>& fn);
};

// The rectangle of width w around the segment, not reaching past its ends;
// a 45-degree draw is computed with both half widths equal.
SEGMENT_OUTLINE SegmentRectangleCorners(const END_PTS& segment, std::uint32_t w);

} // namespace kv
