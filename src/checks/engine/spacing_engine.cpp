/*
 * Checks spacing between the separate areas of a set, and within one polygon across its notches
 * and holes. Both checks walk candidate edge pairs, let MeasureEdgePair reduce a pair to a gap or
 * nothing, and then discard gaps that have something lying in them. What remains goes through a
 * filtering collector, which is finished after the last gap is added. Holes take another route:
 * the gap finder measures them as groups of their own.
 */
#include "checks/engine/spacing_engine.hpp"

#include "checks/engine/gap_finder.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/search/edge_distance.hpp"
#include "geometry/search/pickers.hpp"
#include "geometry/search/quadtree_pairs.hpp"

#include <algorithm>

namespace kv {

namespace {

// A crossing this close to an end of the gap is the end's own copper.
constexpr double kCrossingEndTolerance = 3.0;

lRECT SegmentBox(lPOINT p, lPOINT q) {
    lRECT box = kEmptyRect;
    box.IncludePoint(p.x, p.y);
    box.IncludePoint(q.x, q.y);
    return box;
}

// Each coordinate halved toward zero.
lPOINT Midpoint(lPOINT p, lPOINT q) {
    // The sum is taken in 64 bits because two large coordinates of one sign can exceed 32 bits.
    return {static_cast<std::int32_t>((std::int64_t{p.x} + q.x) / 2),
            static_cast<std::int32_t>((std::int64_t{p.y} + q.y) / 2)};
}

// The area holds the midpoint of the gap, or its boundary crosses the gap
// away from both ends.
bool AreaLiesInGap(const pkPOLY_PG& area, lPOINT p, lPOINT q) {
    const lPOINT middle = Midpoint(p, q);
    if (area.tree.ContainsPoint(middle.x, middle.y)) {
        return true;
    }
    // This catches an area that cuts the gap without covering its middle. For a gap from (0, 0) to
    // (100, 0), a crossing at x = 30 blocks it, but one at x = 2 is within tolerance of the end
    // and does not.
    const lPOINT crossing = FirstCrossingWithSegment(area.tree, {p, q}, false);
    if (!HasPoint(crossing)) {
        return false;
    }
    const auto near = [&](lPOINT end) {
        return PointsNearD(kCrossingEndTolerance, crossing.x, crossing.y, end.x, end.y);
    };
    return !near(p) && !near(q);
}

// The merge distance of the between-areas check: a third of the set's
// smaller side, at most 20 mil.
std::uint32_t BetweenAreasMergeDistance(const lRECT& box) {
    // The 64-bit difference cannot overflow, even for a box spanning the whole coordinate range. A
    // box of 3000 by 900 gives 300, unless 20 mil is less.
    const auto width = static_cast<std::uint32_t>(std::int64_t{box.maxx} - box.minx);
    const auto height = static_cast<std::uint32_t>(std::int64_t{box.maxy} - box.miny);
    return std::min(std::min(width, height) / 3, static_cast<std::uint32_t>(MilsToDbUnits(20.0)));
}

// Another area of the set than the group meets the segment from p to q.
bool OtherAreaMeetsSegment(GRP_QT& set, const lPOLYGROUP& group, lPOINT p, lPOINT q) {
    const lRECT box = SegmentBox(p, q);
    return AnyInGroupTree(
        set.Root(),
        [&](GRP_QT_ENTRY& entry) {
            // The group is recognised by address, so the caller must pass the object held in the
            // set; a copy would be tested against its own original.
            if (entry.Group() == &group) {
                return false;
            }
            entry.trees.Ensure(1);
            return HasPoint(entry.trees.FirstCrossingWithSegment(p, q));
        },
        &box);
}

} // namespace

std::optional<EDGE_PAIR_GAP> MeasureEdgePair(const lpEDGE_PTR& a, const lpEDGE_PTR& b,
                                             std::uint32_t limit) {
    const lPOLY_EDGE edgeA = a.GetEdge();
    const lPOLY_EDGE edgeB = b.GetEdge();
    END_PTS pair = EdgeToEdgeNearestPoints(edgeA, edgeB);
    const std::uint32_t d = SegmentLengthRounded(pair);
    // Touching edges, at distance 0, are dropped here just like those at or beyond the limit.
    if (d >= limit || d == 0) {
        return std::nullopt;
    }
    // The nearest points can come in either order. The first has to lie on edge a, since the
    // neighbour tests below and the polygons passed on with the gap depend on it.
    if (!edgeA.IsPointNear(pair.start.x, pair.start.y, 1.0)) {
        std::swap(pair.start, pair.end);
    }
    // If a point also lies near a neighbour of the other edge, the pair belongs to a corner or a
    // closer pair and is dropped. At d = 10 the tolerance is 9; at d = 1 it would be 0, so the
    // test is skipped.
    if (d > 1 &&
        (NearNeighbourEdge(pair.start, b, d - 1) || NearNeighbourEdge(pair.end, a, d - 1))) {
        return std::nullopt;
    }
    return EDGE_PAIR_GAP{pair.start, pair.end, d};
}

void CheckSpacingBetweenPolygons(GRP_QT& set, std::uint32_t limit,
                                 DIM_VIOLATION_COLLECTOR& receiver) {
    const lRECT box = set.BBox();
    QT1P<pkPOLY_PG> areas;
    areas.Reset(box, set.CountGroups());
    set.ForEachGroup([&](lPOLYGROUP* group) {
        // An empty group has no box to file it under and is left out.
        if (group->polys != nullptr) {
            areas.InsertBoxed(pkPOLY_PG(EDGE_TREE(*group), group->polys), group->polys->box);
        }
    });
    FILTERED_DIM_VIOLATION_COLLECTOR collector(box, receiver, BetweenAreasMergeDistance(box));
    const SpacingFn measure = [&](const lpEDGE_PTR& a, const lpEDGE_PTR& b) {
        const std::optional<EDGE_PAIR_GAP> gap = MeasureEdgePair(a, b, limit);
        if (!gap) {
            return;
        }
        // The search covers the two measured areas as well, which is why crossings near the gap's
        // ends must not count.
        const bool blocked = VisitItemsInBox(
            areas.root.get(), SegmentBox(gap->p, gap->q),
            [&](BBNODE<pkPOLY_PG>& area) { return AreaLiesInGap(area.item, gap->p, gap->q); });
        if (!blocked) {
            collector.Add(gap->p, gap->q, gap->distance, a.poly, b.poly);
        }
    };
    ForEachPairWithin(areas, limit, [&](BBNODE<pkPOLY_PG>& a, BBNODE<pkPOLY_PG>& b) {
        SPACING_BETWEEN_POLYGONS::Measure(a.item, b.item, limit, measure);
    });
    collector.Finish();
}

void CheckSpacingWithinPolygon(lPOLYGROUP& group, GRP_QT& set, std::uint32_t limit,
                               DIM_VIOLATION_COLLECTOR& receiver) {
    if (group.polys == nullptr) {
        return;
    }
    // The set's tree must exist before OtherAreaMeetsSegment searches it from the walk below.
    set.BuildTree();
    const pkPOLY_PG outline(group.polys);
    FILTERED_DIM_VIOLATION_COLLECTOR collector(group.polys->box, receiver,
                                               static_cast<std::uint32_t>(MilsToDbUnits(20.0)));
    SelfSpacingWalk(outline, limit, [&](const lpEDGE_PTR& a, const lpEDGE_PTR& b) {
        if (EdgeHandleRelation(a, b) != 0) {
            return;
        }
        const std::optional<EDGE_PAIR_GAP> gap = MeasureEdgePair(a, b, limit);
        if (!gap) {
            return;
        }
        // A middle inside the outline means the edges bound copper, not space. In a U shape, the
        // facing sides of the slot pass this test, while the two sides of one arm are dropped.
        const lPOINT middle = Midpoint(gap->p, gap->q);
        if (outline.tree.ContainsPoint(middle.x, middle.y) ||
            HasPoint(FirstCrossingWithSegment(outline.tree, {gap->p, gap->q}, false)) ||
            OtherAreaMeetsSegment(set, group, gap->p, gap->q)) {
            return;
        }
        collector.Add(gap->p, gap->q, gap->distance, a.poly, b.poly);
    });
    // FeatureSize makes the finder use the first limit and ignore slivers. Its findings go to the
    // receiver directly, not through the collector above.
    GAP_SEARCH_PARAMS holes{GapMethod::FeatureSize, limit,
                            static_cast<std::uint32_t>(ResolutionFactor()), 0, &receiver};
    for (const lPOLY* hole = group.polys->next; hole != nullptr; hole = hole->next) {
        // As a group of its own, the hole has its empty space as the inside, so the finder
        // measures across the hole.
        FindGapsInPolyGroup(holes, lPOLYGROUP(*hole));
    }
    collector.Finish();
}

} // namespace kv
