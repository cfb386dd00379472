#pragma once

#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <vector>

namespace kv {

// The point of the segment's line at height y; the start's x for a
// horizontal segment.
DPOINT SegmentXAtY(const END_PTS& segment, double y);

// Where a horizontal line meets a boundary: the point and the edge.
struct SCAN_CROSSING {
    std::int32_t x;
    std::int32_t y;
    const lPOLY* poly;
    std::int32_t index;
};

// The crossings the edge at the vertex index contributes: a point inside the
// edge; its end vertex, or the last vertex of a horizontal run on the line
// that it ends, when the boundary passes from one side of the line to the
// other there. A closed boundary so gives an even count.
void AddScanLineCrossings(const lPOLY& poly, std::int32_t index, std::int32_t y,
                          std::vector<SCAN_CROSSING>& out);
// Over the outline and holes of the group, in chain and vertex order.
std::vector<SCAN_CROSSING> ScanLineCrossings(const lPOLYGROUP& group, std::int32_t y);

} // namespace kv
