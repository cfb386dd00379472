/*
 * Answers picking queries over edge trees: the smallest containing polygon, and a crossing with a
 * segment. CrossingWalk prunes subtrees whose box is disjoint from the segment's, recurses left
 * and loops right, and stops at the first accepted crossing, so first means tree order rather than
 * nearest to the segment's start.
 */
#include "geometry/pickers.hpp"

#include "geometry/intersections.hpp"
#include "geometry/segment_records.hpp"

namespace {

double BoxArea(const lRECT& box) {
    // Converted to double before subtracting, so that neither the extents nor their product can
    // overflow an integer.
    return (static_cast<double>(box.maxx) - box.minx) * (static_cast<double>(box.maxy) - box.miny);
}

struct CROSSING_SEARCH {
    END_PTS segment;
    lRECT box;
    bool includeEnds;
    lPOINT result = kNoPoint;
};

// True when the search has its answer.
bool CrossingWalk(const EDGE_TREE_NODE* node, CROSSING_SEARCH& search) {
    while (node != nullptr && !node->box.IsDisjoint(search.box)) {
        if (!node->IsLeaf()) {
            if (CrossingWalk(node->left.get(), search)) {
                return true;
            }
            node = node->right.get();
            continue;
        }
        lPOLY_EDGE segment{};
        segment.start = search.segment.start;
        segment.end = search.segment.end;
        segment.flags = 0;
        const END_PTS points = IntersectEdges(node->edge.GetEdgeUnnormalized(), segment);
        lPOINT p = points.start;
        if (p == kNoPoint) {
            return false;
        }
        // The second point is a fallback only when the first coincides with an end of the segment;
        // if it is absent or also an end, this leaf yields nothing and the walk goes on.
        if (!search.includeEnds && MatchSegmentEnd(search.segment, p) != 0) {
            p = points.end;
            if (p == kNoPoint || MatchSegmentEnd(search.segment, p) != 0) {
                return false;
            }
        }
        search.result = p;
        return true;
    }
    return false;
}

} // namespace

bool SMALLEST_CONTAINING::operator()(pkPOLY_PG* item) {
    if (!item->tree.ContainsPoint(x, y)) {
        return false;
    }
    if (best == nullptr || BoxArea(item->poly->box) < BoxArea(best->poly->box)) {
        best = item;
    }
    return true;
}

lPOINT FirstCrossingWithSegment(const EDGE_TREE& tree, const END_PTS& segment, bool includeEnds) {
    CROSSING_SEARCH search{segment, lRECT::FromCorners(segment), includeEnds};
    CrossingWalk(tree.Root(), search);
    return search.result;
}
