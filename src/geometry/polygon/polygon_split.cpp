/*
 * Cuts a path in two by copying the edge that holds the cut, trimming one copy to end and the
 * other to start at the cut point, and gathering the whole edges on either side into two open
 * lists.
 */
#include "geometry/polygon/polygon_split.hpp"

#include "geometry/polygon/edge_list.hpp"

namespace kv {

void AppendEdgeRange(std::int32_t from, std::int32_t to, lPOLY_EDGE_LIST& list, const lPOLY& path) {
    std::int32_t index = from;
    // The step limit ends the walk even if the index never meets the end; equal bounds add
    // nothing.
    for (std::int32_t steps = 0; index != to && steps <= path.count; ++steps) {
        list.AddEdge(path.GetEdgeUnnormalized(index));
        index = path.NextVertex(index);
    }
}

bool SplitPolygonAtLength(const lPOLY& polygon, double length, lPOLY& first, lPOLY& second) {
    first = lPOLY();
    second = lPOLY();
    if (lPOLY::IsDegenerate(&polygon) || !(length > 0) || !(length < polygon.Perimeter())) {
        return false;
    }
    const lPOINT start = polygon.PointOf(0);
    const OUTLINE_POSITION cut = polygon.PointAtDistanceFrom(length, start.x, start.y, 0, true, 0);
    if (cut.point == kNoPoint) {
        return false;
    }
    lPOLY_EDGE before = polygon.GetEdgeUnnormalized(cut.index);
    before.SetEndPoint(1, cut.point);
    lPOLY_EDGE after = polygon.GetEdgeUnnormalized(cut.index);
    after.SetEndPoint(0, cut.point);
    lPOLY_EDGE_LIST head;
    head.open = 1;
    AppendEdgeRange(0, cut.index, head, polygon);
    head.AddEdge(before);
    lPOLY_EDGE_LIST tail;
    tail.open = 1;
    tail.AddEdge(after);
    const std::int32_t next = polygon.NextVertex(cut.index);
    // For a closed polygon cut in its last edge, next is 0 and there is nothing more to append.
    if (polygon.IsOpen()) {
        AppendEdgeRange(next, polygon.LastVertex(), tail, polygon);
    } else if (next != 0) {
        AppendEdgeRange(next, 0, tail, polygon);
    }
    if (head.count == 0 || tail.count == 0) {
        return false;
    }
    first = lPOLY(head, false);
    second = lPOLY(tail, false);
    return true;
}

} // namespace kv
