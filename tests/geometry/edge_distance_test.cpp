/*
 * Checks distance searches: between two edges, between polygons through their edge trees, from a
 * polygon to its own box, and between edges of one polygon or of two. Lengths come out as rounded
 * unsigned integers, and the largest value stands for no pair. Some results and the query point
 * live in shared state, so LastPair and SearchBest are read right after the call that sets them,
 * and the last test puts the query point back.
 */
#include "geometry/measures/distances.hpp"
#include "geometry/primitives/rotation.hpp"
#include "geometry/search/edge_distance.hpp"
#include "geometry/search/point_location.hpp"
#include "poly_test_shapes.hpp"

#include <gtest/gtest.h>
#include <set>

namespace kv {

namespace {

// Builds an arc from its fields. The ends are offsets from the centre and should lie at distance r
// from it, as (-3, 4) does for 5. The quadrant mask is computed last because it works from the
// fields set before.
lPOLY_EDGE ArcAbout(lPOINT centre, lPOINT start, lPOINT end, std::int32_t r) {
    lPOLY_EDGE e{};
    e.centre = centre;
    e.start = start;
    e.end = end;
    e.radius = r;
    e.flags = EF_ARC;
    e.ComputeQuadrantMask();
    return e;
}

TEST(EdgeDistance, NearestPairsOfTwoEdges) {
    const ScopedTransformState saved;
    struct Case {
        lPOLY_EDGE a;
        lPOLY_EDGE b;
        std::uint32_t length;
    };
    // The cap passes over the top of its circle at (0, 5), so a segment ending at (0, 8) is 3 away
    // and an arc whose lowest point is (0, 15) is 10 away.
    const lPOLY_EDGE cap = ArcAbout({0, 0}, {-3, 4}, {3, 4}, 5);
    const Case cases[] = {
        {SegmentEdge({0, 0}, {10, 10}), SegmentEdge({0, 10}, {10, 0}), 0},
        {SegmentEdge({0, 0}, {10, 0}), SegmentEdge({2, 5}, {8, 5}), 5},
        {SegmentEdge({0, 20}, {0, 8}), cap, 3},
        {cap, SegmentEdge({0, 20}, {0, 8}), 3},
        {SegmentEdge({-10, 4}, {10, 4}), cap, 0},
        {cap, ArcAbout({0, 20}, {3, -4}, {-3, -4}, 5), 10},
        {cap, ArcAbout({0, 6}, {-3, 4}, {3, 4}, 5), 6},
    };
    for (const Case& c : cases) {
        const END_PTS pair = EdgeToEdgeNearestPoints(c.a, c.b);
        EXPECT_EQ(SegmentLengthRounded(pair), c.length);
        // The returned pair is also left in LastPair, and the two must agree.
        EXPECT_EQ(pair, LastPair);
    }
    const END_PTS parallel =
        EdgeToEdgeNearestPoints(SegmentEdge({0, 0}, {10, 0}), SegmentEdge({2, 5}, {8, 5}));
    // The distance is 5 everywhere from x = 2 to x = 8; the pair at x = 2, the start of the second
    // segment, is the one expected.
    EXPECT_EQ(parallel, (END_PTS{{2, 0}, {2, 5}}));
    EXPECT_EQ(SegmentLengthRounded(kNoPair), 0xFFFFFFFFU);
}

TEST(EdgeDistance, TreeSearches) {
    const lPOLY a = WordPoly({0, 0, 100, 0, 100, 100, 0, 100});
    const lPOLY b = WordPoly({130, 40, 200, 40, 200, 60, 130, 60});
    // The facing sides lie at x = 100 and x = 130 and overlap in height, so the distance runs
    // straight across.
    EXPECT_EQ(PolyToPolyDistance(a, b), 30U);
    EXPECT_EQ(SearchBest(), 30U);
    const EDGE_TREE ta(a);
    const EDGE_TREE tb(b);
    EXPECT_EQ(SegmentLengthRounded(EdgeTreesNearestPair(ta, tb)), 30U);
    EXPECT_EQ(SegmentLengthRounded(EdgeTreesNearestPair(ta, EDGE_TREE())), 0xFFFFFFFFU);
    EXPECT_EQ(ta.NearestBoundaryPoint(100, 37), (lPOINT{100, 37}));
    EXPECT_EQ(ta.NearestBoundaryPoint(120, 37), (lPOINT{100, 37}));
    // An inside point is measured to the nearest side instead of giving 0: here the bottom, 40
    // away, with the top at 60 and the left and right at 50.
    EXPECT_EQ(ta.DistanceToPoint(50, 40), 40U);
    EXPECT_EQ(EDGE_TREE().DistanceToPoint(1, 1), 0xFFFFFFFFU);

    const ScopedTransformState saved;
    PAIR_CONTEXT context;
    EdgeToTreeNearestPair(context, SegmentEdge({50, 120}, {60, 150}), ta.Root());
    // The near end (50, 120) lies 20 above the top side.
    EXPECT_EQ(context.best, 20U);
}

TEST(EdgeDistance, PolyToBoxOutline) {
    EXPECT_EQ(PolyToBoxOutlineDistance(WordPoly({0, 0, 100, 0, 100, 50, 0, 50})), 0U);
    const std::int32_t a = AF_ARC | AF_CCW;
    const lPOLY circle =
        WordPoly({ARC_MARK, 0, 0, 100, a, 100,  0, ARC_MARK, 0, 0, 100, a, 0, 100,
                  ARC_MARK, 0, 0, 100, a, -100, 0, ARC_MARK, 0, 0, 100, a, 0, -100});
    // The result is the largest distance from the boundary to the box, not the smallest. On the
    // circle that is at 45 degrees, 100 - 70.7 = 29.3.
    EXPECT_EQ(PolyToBoxOutlineDistance(circle), 29U);
    // Along the slanted side, where its distances to the right and top sides meet.
    EXPECT_EQ(PolyToBoxOutlineDistance(WordPoly({0, 0, 100, 0, 50, 80})), 31U);
}

TEST(EdgeDistance, ClosestNonAdjacentPairAcrossASlot) {
    const lPOLY wide = WordPoly({0, 0, 100, 0, 100, 100, 60, 100, 60, 20, 40, 20, 40, 100, 0, 100});
    const pkPOLY_PG record(const_cast<lPOLY*>(&wide));
    const END_PTS pair = ClosestNonAdjacentPair(record, 0xFFFFFFFF);
    EXPECT_EQ(SegmentLengthRounded(pair), 20U);
    EXPECT_EQ(std::min(pair.start.x, pair.end.x), 40);

    const lPOLY narrow =
        WordPoly({0, 0, 100, 0, 100, 100, 54, 100, 54, 20, 46, 20, 46, 100, 0, 100});
    const pkPOLY_PG slot(const_cast<lPOLY*>(&narrow));
    // The slot is now 8 wide instead of 20, and no pair comes back at all.
    EXPECT_EQ(ClosestNonAdjacentPair(slot, 0xFFFFFFFF), kNoPair);
    EXPECT_DOUBLE_EQ(LocateTolerance(), 0.6);
}

TEST(EdgeDistance, SpacingWalksWithLimitZeroOnlyMeetTouchingBoxes) {
    const lPOLY a = WordPoly({0, 0, 100, 0, 100, 100, 0, 100});
    const lPOLY b = WordPoly({100, 40, 200, 40, 200, 60, 100, 60});
    const pkPOLY_PG ra(const_cast<lPOLY*>(&a));
    const pkPOLY_PG rb(const_cast<lPOLY*>(&b));
    std::set<std::pair<std::int32_t, std::int32_t>> pairs;
    // Indices count words, two to a plain vertex, so index 2 is the second edge. The set keeps a
    // pair once even if it is handed over repeatedly.
    SPACING_BETWEEN_POLYGONS::Measure(ra, rb, 0, [&](const lpEDGE_PTR& x, const lpEDGE_PTR& y) {
        pairs.insert({x.index, y.index});
    });
    // Every pair handed over has touching boxes: a's right edge with b's
    // bottom, left and top edges.
    EXPECT_EQ(pairs, (std::set<std::pair<std::int32_t, std::int32_t>>{{2, 0}, {2, 4}, {2, 6}}));
    pairs.clear();
    SPACING_BETWEEN_POLYGONS::Measure(ra, rb, 45, [&](const lpEDGE_PTR& x, const lpEDGE_PTR& y) {
        pairs.insert({x.index, y.index});
    });
    // With a limit of 45, edges such as the two bottom sides, 40 apart, can pair up as well.
    EXPECT_GT(pairs.size(), 3U);

    std::set<std::pair<std::int32_t, std::int32_t>> self;
    SelfSpacingWalk(ra, 0, [&](const lpEDGE_PTR& x, const lpEDGE_PTR& y) {
        // Smaller index first, so that a pair met in both orders counts once.
        self.insert({std::min(x.index, y.index), std::max(x.index, y.index)});
    });
    for (const auto& [i, j] : self) {
        EXPECT_FALSE(a.GetEdge(i).BBox().IsDisjoint(a.GetEdge(j).BBox())) << i << "," << j;
    }
    // Only neighbours touch in a square, one pair at each corner; opposite sides are 100 apart.
    EXPECT_EQ(self.size(), 4U);
    // An empty std::function throws when called, so the walk does reach its visitor.
    EXPECT_THROW(SelfSpacingWalk(ra, 0, {}), std::bad_function_call);
}

} // namespace

TEST(EdgeDistance, ManhattanDistanceToTheQueryPointWrapsUnsigned) {
    // The query point is shared, so the old one is kept and restored at the end.
    const lPOINT saved = SearchWords().point;
    SearchWords().point = {10, -5};
    EXPECT_EQ(SearchPointManhattan({13, -9}), 7U);
    EXPECT_EQ(SearchPointManhattan({10, -5}), 0U);
    SearchWords().point = {-2000000000, -2000000000};
    // Each axis gives 4,000,000,000, which still fits 32 unsigned bits; the sum 8,000,000,000
    // wraps to 3,705,032,704.
    EXPECT_EQ(SearchPointManhattan({2000000000, 2000000000}), 3705032704U);
    SearchWords().point = saved;
}

} // namespace kv
