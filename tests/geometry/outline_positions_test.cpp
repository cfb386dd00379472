/*
 * Converts between places on an outline and distances or fractions of its length, on a 100-unit
 * square, an open three-point path and a circle. An index is the position of an edge's first word
 * in the outline data, so it steps by two per straight edge. Fractions start at the reference
 * vertex, distances at a given point and edge. OUTLINE_CURSOR takes the same kind of walk but
 * keeps its position between moves.
 */
#include "geometry/records/outline_positions.hpp"
#include "poly_test_shapes.hpp"

#include <gtest/gtest.h>

namespace kv {

namespace {

const std::vector<std::int32_t> kCcwSquare{0, 0, 100, 0, 100, 100, 0, 100};
const std::vector<std::int32_t> kCwSquare{0, 0, 0, 100, 100, 100, 100, 0};

TEST(OutlinePositions, FractionsRunCounterClockwiseFromTheReferenceVertex) {
    for (const auto& words : {kCcwSquare, kCwSquare}) {
        lPOLY square = WordPoly(words);
        // Both windings must agree from here on: with a perimeter of 400, fraction 0.375 is 150
        // units from (100, 100), which is (0, 50) either way.
        EXPECT_EQ(square.PointOf(square.ReferenceVertex()), (lPOINT{100, 100}));
        std::int32_t index = -1;
        EXPECT_EQ(square.PointAtFraction(0.25, index, 0), (lPOINT{0, 100}));
        EXPECT_EQ(square.PointOf(index), (lPOINT{0, 100}));
        EXPECT_EQ(square.PointAtFraction(0.375, index, 0), (lPOINT{0, 50}));
        for (const double f : {0.0, 1.0}) {
            EXPECT_EQ(square.PointAtFraction(f, index, 0), (lPOINT{100, 100}));
        }
        EXPECT_EQ(square.PointAtFraction(0.005, index, 1), (lPOINT{98, 100}));
        EXPECT_NEAR(square.FractionOfPoint(0, 50), 0.375, 1e-12);
    }
    lPOLY ccw = WordPoly(kCcwSquare);
    // Only the start of the edge reached attracts a point within the snap.
    std::int32_t index = -1;
    EXPECT_EQ(ccw.PointAtFraction(0.005, index, 2), (lPOINT{100, 100}));
    // Fraction 0.245 is 98 units along, 2 short of (0, 100). That corner ends the edge, so it does
    // not attract the point, while 0.005 lies 2 units from the edge's start and snaps.
    EXPECT_EQ(ccw.PointAtFraction(0.245, index, 2), (lPOINT{2, 100}));
    EXPECT_EQ(ccw.FractionOfPoint(100, 100), 0.0);
    EXPECT_NEAR(ccw.FractionOfPoint(0, 100), 0.25, 1e-12);
    // No vertex on the right side of the box: the first vertex is the reference.
    EXPECT_EQ(WordPoly({}).ReferenceVertex(), 0);
}

TEST(OutlinePositions, DistancesAlongEdgesAndArcs) {
    const lPOLY square = WordPoly(kCcwSquare);
    lPOLY_EDGE edge = square.GetEdge(2);
    std::int32_t index = 2;
    // The distance counts from the start of the edge passed in: 100 units up the right side, then
    // 50 along the top. Both edge and index are moved on to the edge reached.
    EXPECT_EQ(square.PointAtDistance(150.0, edge, index, 0), (lPOINT{50, 100}));
    EXPECT_EQ(index, 4);
    EXPECT_EQ(edge.StartPoint(), (lPOINT{100, 100}));

    struct Case {
        double distance;
        bool forward;
        lPOINT point;
        std::int32_t index;
    };
    // Going forward 170 from (100, 50) uses 50 to the corner, 100 along the top and 20 down the
    // left side. A full circuit of 400 or more gives kNoPoint and leaves the index at 2.
    const Case cases[] = {
        {30.0, true, {100, 80}, 2}, {170.0, true, {0, 80}, 6},  {30.0, false, {100, 20}, 2},
        {170.0, false, {0, 20}, 6}, {400.0, true, kNoPoint, 2}, {500.0, false, kNoPoint, 2},
    };
    for (const Case& c : cases) {
        const OUTLINE_POSITION at =
            square.PointAtDistanceFrom(c.distance, 100, 50, 2, c.forward, 0);
        EXPECT_EQ(at.point, c.point) << c.distance << (c.forward ? " forward" : " backward");
        EXPECT_EQ(at.index, c.index) << c.distance;
    }
    // An open outline has nothing past its ends.
    const lPOLY open = WordPoly({0, 0, 100, 0, 100, 100}, PF_OPEN);
    // Just 50 + 100 = 150 units lie ahead, and the large snap of 1000 must not pull the result
    // back to an end.
    EXPECT_EQ(open.PointAtDistanceFrom(200.0, 50, 0, 0, true, 1000.0).point, kNoPoint);
    EXPECT_EQ(open.PointAtDistanceFrom(160.0, 100, 50, 2, false, 1000.0).point, kNoPoint);

    // A circle of radius 100: a quarter of its circumference is one arc entry.
    lPOLY circle(0, 0, 200);
    const double quarter = 3.141592653589793 * 50.0;
    // Forward from (100, 0) leads to (0, -100), so the circle's entries run clockwise with y up.
    EXPECT_EQ(circle.PointAtDistanceFrom(quarter + 1e-9, 100, 0, 0, true, 0).point,
              (lPOINT{0, -100}));
    EXPECT_NEAR(circle.FractionOfPoint(-100, 0), 0.5, 1e-9);
}

TEST(OutlinePositions, EdgeIndexAtPoint) {
    const lPOLY square = WordPoly(kCcwSquare);
    EXPECT_EQ(square.EdgeIndexAtPoint(50, 1), 0);
    EXPECT_EQ(square.EdgeIndexAtPoint(0, 50), 6);
    EXPECT_EQ(square.EdgeIndexAtPoint(50, 50), -1);
    const lPOLY open = WordPoly({0, 0, 100, 0, 100, 100}, PF_OPEN);
    EXPECT_EQ(open.EdgeIndexAtPoint(100, 50), 2);
    // A closing edge from (100, 100) to (0, 0) would pass through this point, but an open outline
    // has none.
    EXPECT_EQ(open.EdgeIndexAtPoint(50, 50), -1);
}

TEST(OutlineCursor, MovesAroundAndStopsAtOpenEnds) {
    const lPOLY square = WordPoly(kCcwSquare);
    struct Case {
        double distance;
        bool forward;
        lPOINT point;
        std::int32_t index;
    };
    const Case cases[] = {
        {0.0, true, {100, 50}, 2},  {0.0, false, {100, 50}, 2}, {20.0, true, {100, 70}, 2},
        {150.0, true, {0, 100}, 4}, {170.0, true, {0, 80}, 6},  {170.0, false, {0, 20}, 6},
    };
    // A move that ends exactly on a corner keeps the edge it arrived on: 150 forward stops at (0,
    // 100) with index 4, not 6.
    for (const Case& c : cases) {
        OUTLINE_CURSOR cursor{&square, 100, 50, 2};
        cursor.Move(c.distance, c.forward);
        EXPECT_EQ((lPOINT{cursor.x, cursor.y}), c.point) << c.distance;
        EXPECT_EQ(cursor.index, c.index) << c.distance;
    }

    const lPOLY open = WordPoly({0, 0, 100, 0, 100, 100}, PF_OPEN);
    OUTLINE_CURSOR ahead{&open, 100, 50, 2};
    // Unlike PointAtDistanceFrom, which reports kNoPoint, the cursor stops at the open end when
    // the distance runs out of outline.
    ahead.Move(80.0, true);
    EXPECT_EQ((lPOINT{ahead.x, ahead.y}), (lPOINT{100, 100}));
    OUTLINE_CURSOR behind{&open, 100, 50, 2};
    behind.Move(500.0, false);
    EXPECT_EQ((lPOINT{behind.x, behind.y}), (lPOINT{0, 0}));
}

} // namespace

} // namespace kv
