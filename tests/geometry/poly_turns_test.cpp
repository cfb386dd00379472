/*
 * Checks how polygon edges, corners and arcs are measured: the turn where two edges join, the
 * winding found at an extreme vertex, convexity, and tangent and corner angles. Polygons are
 * written as flat word lists, in which an arc is a five-word entry (marker, centre x and y,
 * radius, direction flag) placed before the vertex it starts from. Indices passed to the polygon
 * methods count words, so the second vertex of a straight-sided polygon is 2. Unsigned angles
 * divide a full turn into 2^32 steps, which makes 0x40000000 a quarter.
 */
#include "foundation/numbers/numeric.hpp"
#include "geometry/primitives/orientation.hpp"
#include "geometry/records/vertex_tangents.hpp"
#include "poly_test_shapes.hpp"

#include <climits>
#include <gtest/gtest.h>

namespace kv {

namespace {

lPOLY_EDGE Straight(lPOINT a, lPOINT b) {
    return {{a, b, ORIGIN, 0, 0}, 0};
}

// The edge of a two-vertex polygon's first arc entry.
lPOLY_EDGE FirstEdgeOf(std::vector<std::int32_t> words) {
    // The edge comes back by value, so it outlives the temporary polygon. Index 0 is the arc entry
    // itself: {M, 0, 0, 10, 1, 10, 0, 0, -10} gives the arc from (10, 0) to (0, -10).
    return WordPoly(std::move(words)).GetEdgeUnnormalized(0);
}

// Expected 0 is a left turn, judged by the tangents at the joint and not by the chords. Arriving
// west as (-1, 0) and leaving along (-1000, -1) gives a cross product of +1, so 0; leaving along
// (-1000, 1) gives -1, so 1.
TEST(TurnDirection, ArcBranches) {
    const lPOLY host = WordPoly({0, 0, 1, 0, 1, 1, 0, 1});
    // A clockwise quarter of radius 10 arriving at (0, -10) heading west.
    const lPOLY_EDGE quarter = FirstEdgeOf({M, 0, 0, 10, 1, 10, 0, 0, -10});
    struct Case {
        const char* name;
        lPOLY_EDGE in;
        lPOLY_EDGE out;
        int turn;
    };
    // In the S-bend both arcs pass (100, 0) heading south, so the cross product of the tangents is
    // zero and 1 is the answer to this tie. In the case before it the second arc leaves east, a
    // left turn.
    const Case cases[] = {
        {"far end inside the circle", quarter, Straight({0, -10}, {0, -5}), 1},
        {"clear left turn", quarter, Straight({0, -10}, {-10, -20}), 0},
        {"nearly tangent, heading out", quarter, Straight({0, -10}, {-1000, -11}), 0},
        {"nearly tangent, heading in", quarter, Straight({0, -10}, {-1000, -9}), 1},
        {"segment first, nearly tangent", Straight({1000, 11}, {10, 0}),
         FirstEdgeOf({M, 0, 0, 10, 1, 10, 0, 0, -10}), 0},
        {"tangent arcs turning", FirstEdgeOf({M, 0, 0, 100, 1, 0, 100, 100, 0}),
         FirstEdgeOf({M, 100, -100, 100, 1, 100, 0, 200, -100}), 0},
        {"tangent arcs of an S-bend", FirstEdgeOf({M, 0, 0, 100, 1, 0, 100, 100, 0}),
         FirstEdgeOf({M, 200, 0, 100, 3, 100, 0, 200, -100}), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TurnDirection(c.in, c.out, host), c.turn) << c.name;
    }
}

TEST(Orientation, FigureEightFollowsTheExtremeTangents) {
    // Two loops through (10, 0): the upper one counter-clockwise, the lower
    // one clockwise; the outgoing tangents of both are the extremes there.
    const lPOLY eight = WordPoly({10, 0, 0, 10, -5, 5, 10, 0, 0, -10, -5, -5});
    // Signed area cannot settle this polygon: twice the area is +100 for the upper loop and -100
    // for the lower. At (10, 0) the directions away from the vertex are (-10, 10), (-15, 5), (-15,
    // -5) and (-10, -10); the first, at 135 degrees, and the last, at 225, are the extremes.
    const EXTREME_TANGENTS t = ExtremeVertexTangents(eight, 0);
    EXPECT_EQ(t.smallest, PseudoAngle(-10, 10));
    EXPECT_EQ(t.largest, PseudoAngle(-10, -10));
    EXPECT_EQ(t.smallestIndex, 6);
    EXPECT_EQ(t.largestIndex, 0);
    EXPECT_EQ(eight.ComputeOrientation(), 0);

    const lPOLY square = WordPoly({0, 0, 10, 0, 10, 10, 0, 10});
    // At (10, 0) the square leaves upwards at 90 degrees, while its incoming side counts by the
    // direction back to (0, 0), 180 degrees.
    const EXTREME_TANGENTS once = ExtremeVertexTangents(square, 2);
    EXPECT_EQ(once.smallest, 0x40000000U);
    EXPECT_EQ(once.smallestOutgoing, 1);
    EXPECT_EQ(once.largest, 0x80000000U);
    EXPECT_EQ(once.largestOutgoing, 0);
}

TEST(Orientation, CrescentWithACuspAtItsExtremeVertex) {
    // A counter-clockwise crescent between two round trace ends: at its
    // rightmost vertex the straight side comes in and a clockwise arc leaves
    // almost straight back.
    lPOLY crescent =
        WordPoly({4892256,  -3306920, M,        4895133,  -3311296, 5000,     3,        4891267,
                  -3308125, M,        4895133,  -3311296, 5000,     3,        4890133,  -3311296,
                  M,        4895133,  -3311296, 5000,     3,        4895133,  -3316296, 4898999,
                  -3314467, M,        4896451,  -3309681, 5005,     1,        4900349,  -3312820,
                  M,        4896452,  -3309681, 5005,     1,        4896451,  -3314686, M,
                  4896447,  -3309686, 5000,     1,        4891447,  -3309686, 4892037,  -3307329});
    // The side comes in along (1350, 1647) and the arc leaves along (-3139, -3898), about half a
    // degree from straight back. The positive area confirms independently that the winding is
    // counter-clockwise, which is orientation 0.
    ASSERT_GT(crescent.SignedArea(), 0.0);
    EXPECT_EQ(crescent.ComputeOrientation(), 0);
    crescent.Reverse();
    EXPECT_EQ(crescent.ComputeOrientation(), 1);
}

TEST(ShapeTests, DiamondAndConvexWithinAngle) {
    EXPECT_TRUE(WordPoly({0, -10, 10, 0, 0, 10, -10, 0}).IsAxisDiamond());
    EXPECT_TRUE(WordPoly({0, -10, 10, 0, 0, 11, -10, 0}).IsAxisDiamond());
    EXPECT_FALSE(WordPoly({0, -10, 10, 0, 0, 12, -10, 0}).IsAxisDiamond());
    EXPECT_FALSE(WordPoly({0, 0, 10, 10, 5, 15, -5, 5}).IsAxisDiamond());
    EXPECT_FALSE(WordPoly({0, 0, 10, 0, 10, 10, 0, 10}).IsAxisDiamond());

    // The notch at (50, 98) bends the top by about 4.6 degrees.
    lPOLY notched = WordPoly({0, 0, 100, 0, 100, 100, 50, 98, 0, 100});
    EXPECT_FALSE(notched.IsConvex());
    EXPECT_TRUE(notched.IsConvexWithinAngle(5.0));
    EXPECT_FALSE(notched.IsConvexWithinAngle(4.0));
    lPOLY circle(0, 0, 200);
    EXPECT_TRUE(circle.IsConvexWithinAngle(0.0));
}

TEST(ShapeTests, NearlyConvexWithinTheDentsDepth) {
    // A square of side 1000 whose top has a V-shaped dent 10 deep and 200 wide.
    const lPOLY dented = PointPoly(
        {{0, 0}, {1000, 0}, {1000, 1000}, {600, 1000}, {500, 990}, {400, 1000}, {0, 1000}});
    EXPECT_TRUE(dented.IsNearlyConvex(25));
    EXPECT_FALSE(dented.IsNearlyConvex(3));
    // The test works on a copy.
    EXPECT_EQ(
        WordsOf(dented),
        WordsOf(PointPoly(
            {{0, 0}, {1000, 0}, {1000, 1000}, {600, 1000}, {500, 990}, {400, 1000}, {0, 1000}})));
    EXPECT_TRUE(SquarePoly(0, 0, 1000).IsNearlyConvex(0));
    // Degenerate: two vertices.
    EXPECT_TRUE(WordPoly({0, 0, 100, 0}).IsNearlyConvex(0));
}

TEST(AngleMeasures, TangentsCornersAndLines) {
    const lPOLY square = WordPoly({0, 0, 10, 0, 10, 10, 0, 10});
    EXPECT_EQ(square.StartTangentAngle(2), 0x40000000U);
    EXPECT_EQ(square.EndTangentAngle(0), 0U);
    // A corner angle opens between the two sides: a vertex on a straight line gives 180 degrees,
    // and one where the boundary turns straight back gives 0.
    EXPECT_EQ(square.CornerAngleAt(2), 0x40000000U);
    EXPECT_EQ(WordPoly({0, 0, 5, 0, 10, 0, 10, 10}).CornerAngleAt(2), 0x80000000U);
    EXPECT_EQ(WordPoly({0, 0, 10, 0, 5, 0, 5, 10}).CornerAngleAt(2), 0U);
    const lPOLY circle(0, 0, 200);
    EXPECT_EQ(circle.StartTangentAngle(0), 0xC0000000U);
    EXPECT_EQ(circle.CornerAngleAt(7), 0x80000000U);

    EXPECT_DOUBLE_EQ(WordPoly({0, 0, 100, 100, 0, 50}).DominantEdgeAngle(), 45.0);
    EXPECT_DOUBLE_EQ(WordPoly({0, 0, 3, 0, 3, 3}).DominantEdgeAngle(), 180.0);
    EXPECT_DOUBLE_EQ(WordPoly({0, 0, 100, 0, 0, 100}).TopRightLineAngle(), -45.0);
    EXPECT_DOUBLE_EQ(WordPoly({0, 0, 10, 10, 5, -5}).TopRightLineAngle(), 180.0);

    EXPECT_NEAR(lPOLY::AngleAtVertex({&square, 0}), 90.0, 1e-12);
    const lPOLY notched = WordPoly({0, 0, 100, 0, 100, 100, 50, 98, 0, 100});
    // The notch lies 2 below a chord of 100, so the corner is 180 + 2 * atan(2 / 50) = 184.58
    // degrees; a value above 180 is a reflex corner.
    EXPECT_NEAR(lPOLY::AngleAtVertex({&notched, 6}), 184.58, 0.01);

    EXPECT_EQ(circle.ArcSagittaAt(0), 30);
    EXPECT_EQ(square.ArcSagittaAt(0), std::nullopt);
}

TEST(CrossSigns, ExactAndTolerant) {
    EXPECT_EQ(CrossSign(1, 0, 0, 1), 1);
    EXPECT_EQ(CrossSign(0, 1, 1, 0), -1);
    EXPECT_EQ(CrossSign(2, 2, 3, 3), 0);
    // MAX * MAX - MIN * MIN is 1 - 2^32, so the products must not be formed in 32 bits.
    EXPECT_EQ(CrossSign(INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX), -1);

    // The tolerance is one degree in radians. (1000, 10) is 0.57 degrees off (1000, 0) and counts
    // as parallel, (1000, 20) is 1.15 degrees off and gets a sign, and (-1000, 10) is parallel in
    // the opposite sense.
    EXPECT_EQ(CrossSignIfNotParallel({{1000, 0}, {1000, 10}}, 0.017453292519943295), 0);
    EXPECT_EQ(CrossSignIfNotParallel({{1000, 0}, {1000, 20}}, 0.017453292519943295), 1);
    EXPECT_EQ(CrossSignIfNotParallel({{1000, 0}, {-1000, 10}}, 0.017453292519943295), 0);
}

TEST(ArcEntryHelpers, TangentProjectionSideAndSweep) {
    const std::int32_t cw[5] = {M, 0, 0, 10, 1};
    const std::int32_t ccw[5] = {M, 0, 0, 10, 3};
    // The tangent is the offset from the centre turned by 90 degrees, with the radius as its
    // length: (x, y) becomes (y, -x) clockwise and (-y, x) counter-clockwise.
    EXPECT_EQ(ArcTangentAtVertex(cw, {10, 0}), (lPOINT{0, -10}));
    EXPECT_EQ(ArcTangentAtVertex(ccw, {10, 0}), (lPOINT{0, 10}));
    const std::int32_t offCentre[5] = {M, 5, 5, 10, 1};
    EXPECT_EQ(ProjectOntoArcCircle(offCentre, {8, 9}), (lPOINT{11, 13}));
    EXPECT_TRUE(PointSideOfArc(cw, {10, 0}, {0, -10}));
    EXPECT_FALSE(PointSideOfArc(ccw, {10, 0}, {0, -10}));

    // The ends are offsets from the centre (100, 100), and the arc sweeps clockwise through the
    // lower right quadrant. InSweep takes such offsets; InSweepAt takes a plain point, so (107,
    // 93) is tested as (7, -7).
    const lARC quarter{{10, 0}, {0, -10}, {100, 100}, 10, 0};
    EXPECT_TRUE(quarter.InSweep({1, -1}));
    EXPECT_TRUE(quarter.InSweep({10, 0}));
    EXPECT_FALSE(quarter.InSweep({1, 1}));
    EXPECT_FALSE(quarter.InSweep({-1, -1}));
    EXPECT_TRUE(quarter.InSweepAt({107, 93}));
}

} // namespace

} // namespace kv
