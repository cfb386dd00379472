/*
 * Tests points and segments for closeness to a segment or box, and collects where a segment's line
 * cuts a box's sides, building on the clipping and intersection helpers.
 */
#include "geometry/measures/clipping.hpp"
#include "geometry/measures/distances.hpp"
#include "geometry/measures/intersections.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/segment_helpers.hpp"
#include "geometry/primitives/segment_records.hpp"

#include <set>

namespace kv {

bool IsPointNearSegment(const END_PTS& segment, lPOINT p, std::uint32_t tolerance) {
    return SegmentBoxContainsPoint(segment, p) && SegmentSlabContains(p, segment) &&
           RoundDistance(PointToSegmentDistanceD(p, segment)) <= tolerance;
}

bool SegmentCrossesBox(const END_PTS& segment, const lRECT& box) {
    END_PTS scratch{};
    return ClipSegmentToRect(segment, box, scratch);
}

bool SegmentTouchesBox(const END_PTS& segment, const lRECT& box) {
    return box.Contains(segment) || SegmentCrossesBox(segment, box);
}

std::vector<lPOINT> lRECT::LineCrossings(const END_PTS& segment) const {
    const dLINE line = LineEquationFromSegment(segment);
    // A line through a corner can meet two sides at the same point; the ordered set keeps it once
    // and hands the points back in PointLess order.
    std::set<lPOINT, bool (*)(lPOINT, lPOINT)> points(PointLess);
    for (const END_PTS& side : Sides()) {
        const lPOINT p = IntersectSegmentLine(side, line);
        if (!(p == kNoPoint)) {
            points.insert(p);
        }
    }
    return {points.begin(), points.end()};
}

} // namespace kv
