/*
 * Checks the placement transforms: how they are built, chained, taken apart and inverted, and how
 * they act on points, arcs, edges and polygon groups. A chain reads left to right, so A.Then(B)
 * applies A first. The scale word of a record is 0 where no single factor is known. Two pieces of
 * shared state are involved, the import placement and the current transform; tests that change
 * them save or reset them so that the next test starts clean.
 */
#include "geometry/arcs/arc.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/placement/import_placement.hpp"
#include "geometry/placement/placement_stack.hpp"
#include "geometry/placement/placement_transforms.hpp"
#include "geometry/primitives/rotation.hpp"
#include "poly_test_shapes.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

namespace kv {

namespace {

using T2D = TWO_D_TRANSFORMATION;

// On failure the message lists the numbers in the order in which the records below are written.
void ExpectPlacement(const T2D& t, const T2D& expected) {
    EXPECT_EQ(t, expected) << t.a << " " << t.b << " " << t.tx << " " << t.c << " " << t.d << " "
                           << t.ty << " " << t.scale;
}

TEST(Placement, MakersGiveTheirRecords) {
    // Quarter turns are compared exactly, so they must not carry the tiny remainders that sine and
    // cosine leave. 540 degrees comes down to a half turn.
    ExpectPlacement(T2D::Rotation(-90), {0, 1, 0, -1, 0, 0, 1});
    ExpectPlacement(T2D::Rotation(90), {0, -1, 0, 1, 0, 0, 1});
    ExpectPlacement(T2D::Rotation(540), {-1, -0.0, 0, 0, -1, 0, 1});
    ExpectPlacement(T2D::Translation(5, -7), {1, 0, 5, 0, 1, -7, 1});
    ExpectPlacement(T2D::Mirror(true), {-1, 0, 0, 0, 1, 0, 1});
    // Mirroring about y = 4 sends y to 8 - y, so the 3 has no effect in this direction.
    ExpectPlacement(T2D::MirrorAbout(false, 3, 4), {1, 0, 0, 0, -1, 8, 1});
    ExpectPlacement(T2D::Scaling(2, 3), {2, 0, 0, 0, 3, 0, 0});
    // The move is chosen so that the centre stays put: 2 * 10 - 10 = 10 and 2 * 20 - 20 = 20.
    ExpectPlacement(T2D::ScalingAbout(2, 2, 10, 20), {2, 0, -10, 0, 2, -20, 2});
    // A quarter turn about (10, 0) takes the origin to (10, -10).
    EXPECT_EQ(T2D::RotationAbout(90, 10, 0).Apply({0, 0}), (lPOINT{10, -10}));
    EXPECT_EQ(T2D::RotationAbout(90, 10, 0).Apply({10, 0}), (lPOINT{10, 0}));
}

// A flip of y is reported as the flip of x followed by a half turn, which undoes x and leaves y
// flipped. Angles past 180 come back negative, so 270 reads as -90, while 180 itself stays
// positive.
TEST(Placement, DecomposeAndSwapsAxes) {
    const struct {
        T2D t;
        bool mirror;
        double angle;
        bool swaps;
    } cases[] = {
        {{1, 0, 0, 0, -1, 0, 1}, true, 180, false}, {{0, -1, 0, 1, 0, 0, 1}, false, 90, true},
        {T2D::Rotation(270), false, -90, true},     {T2D::Rotation(30), false, 30, false},
        {T2D::Rotation(180), false, 180, false},
    };
    for (const auto& c : cases) {
        T2D::PARTS parts;
        EXPECT_TRUE(c.t.Decompose(parts));
        EXPECT_EQ(parts.mirror, c.mirror) << c.angle;
        EXPECT_NEAR(parts.angle, c.angle, 1e-12);
        EXPECT_EQ(parts.scale, 1);
        EXPECT_EQ(c.t.SwapsAxes(), c.swaps) << c.angle;
    }
    T2D::PARTS parts;
    EXPECT_FALSE(T2D::Scaling(2, 4).Decompose(parts));
    // Unequal factors make the decomposition fail, yet the scale is still filled in with their
    // mean, (2 + 4) / 2.
    EXPECT_EQ(parts.scale, 3);
}

TEST(Placement, ScaleOfProducts) {
    EXPECT_EQ(T2D::Scaling(2, 2).Then(T2D::Scaling(2, 2)).scale, 4);
    // A factor of unknown scale leaves the product unknown in either order, unless the product
    // turns out to be uniform, as in the case further down.
    EXPECT_EQ(T2D::Scaling(2, 3).Then(T2D::Rotation(30)).scale, 0);
    EXPECT_EQ(T2D::Rotation(30).Then(T2D::Scaling(2, 3)).scale, 0);
    // Unknown scale, but the product is a uniform one: its length.
    const T2D unknown{3, 0, 0, 0, 3, 0, 0};
    EXPECT_EQ(unknown.Then(T2D::Mirror(true)).scale, 3);
    // B after A.
    const T2D moveThenTurn = T2D::Translation(10, 0).Then(T2D::Rotation(90));
    // The move takes the origin to (10, 0) and the turn takes that to (0, 10); the other order
    // would give (10, 0).
    EXPECT_EQ(moveThenTurn.Apply({0, 0}), (lPOINT{0, 10}));
}

TEST(Placement, ApplyAndInverse) {
    // The factor 2 is what makes the round trip exact: rounding shifts a point by at most 0.71,
    // the inverse halves that to 0.36, and this rounds back to the starting integers.
    const T2D t = T2D::Rotation(30).Then(T2D::Scaling(2, 2)).Then(T2D::Translation(100, -50));
    for (const lPOINT p : {lPOINT{0, 0}, lPOINT{1000, -2000}, lPOINT{-7, 3}}) {
        std::int32_t x = p.x;
        std::int32_t y = p.y;
        t.ApplyXY(x, y);
        ASSERT_TRUE(t.InverseXY(x, y));
        EXPECT_EQ((lPOINT{x, y}), p);
    }
    // Halves round away from zero on both sides.
    EXPECT_EQ(T2D::Translation(2.5, -2.5).Offset(), (lPOINT{3, -3}));
    EXPECT_EQ(T2D::Translation(100, 0).ApplyLinear({5, 6}), (lPOINT{5, 6}));
    EXPECT_DOUBLE_EQ(T2D::Scaling(2, 4).Scale(), 3);
    // A point beyond the 32-bit range becomes the no-point marker, not a wrapped int.
    EXPECT_EQ(T2D::Scaling(1e6, 1e6).Apply({1000000, 5}), kNoPoint);
    END_PTS record{{0, 0}, {3000000, 0}};
    // 3000000 * 1000 is 3e9, past the 32-bit limit of about 2.1e9. Each point is judged on its
    // own, so the start stays usable.
    T2D::Scaling(1000, 1000).ApplyRecord(record);
    EXPECT_EQ(record.start, ORIGIN);
    EXPECT_EQ(record.end, kNoPoint);
}

TEST(Placement, SingularOrNotFiniteIsRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One record for each way to be unusable: a zero factor, dependent rows (1 * 4 - 2 * 2 = 0), a
    // NaN in the matrix, an infinite move and a NaN in the scale word.
    const T2D refused[] = {T2D::Scaling(0, 1),
                           {1, 2, 0, 2, 4, 0, 0},
                           {nan, 0, 0, 0, 1, 0, 1},
                           {1, 0, inf, 0, 1, 0, 1},
                           {1, 0, 0, 0, 1, 0, nan}};
    const ScopedTransformState saved;
    for (const T2D& t : refused) {
        EXPECT_FALSE(t.IsUsable());
        std::int32_t x = 5;
        std::int32_t y = 6;
        EXPECT_FALSE(t.InverseXY(x, y));
        EXPECT_EQ((lPOINT{x, y}), (lPOINT{5, 6}));
        IMPORT_PLACEMENT = t;
        // A known transform is put in place first, to show that a refused placement leaves it
        // standing. In the same way the failed inverse above must not touch x and y.
        SetCurrentTransform(RotatePoint90);
        EXPECT_FALSE(InstallImportPlacement());
        EXPECT_EQ(CurrentTransform(), RotatePoint90);
    }
    IMPORT_PLACEMENT = {};
}

TEST(Placement, InstallIgnoresTheScaleWord) {
    const ScopedTransformState saved;
    // The matrix is the identity and the scale word says 5; the installed transform must follow
    // the matrix.
    IMPORT_PLACEMENT = {1, 0, 0, 0, 1, 0, 5};
    ASSERT_TRUE(InstallImportPlacement());
    EXPECT_TRUE(IsCurrentTransformIdentity());
    IMPORT_PLACEMENT = T2D::Translation(10, 20);
    ASSERT_TRUE(InstallImportPlacement());
    lPOINT p{1, 2};
    p.Transform();
    EXPECT_EQ(p, (lPOINT{11, 22}));
    IMPORT_PLACEMENT = {};
}

TEST(Placement, StackPushesInnerFirstAndRefusesAnEmptyPop) {
    PLACEMENT_STACK stack;
    EXPECT_THROW(stack.Pop(), std::invalid_argument);
    stack.SetCurrent(T2D::Translation(100, 0));
    // Push combines the new placement with the current one and keeps the old for Pop. The point
    // (10, 0) turns to (0, 10) and then moves to (100, 10); moving first would give (0, 110).
    stack.Push(T2D::Rotation(90));
    EXPECT_EQ(stack.Depth(), 1U);
    // The block's own rotation first, then the outer move.
    EXPECT_EQ(stack.Current().Apply({10, 0}), (lPOINT{100, 10}));
    stack.Pop();
    EXPECT_EQ(stack.Current(), T2D::Translation(100, 0));
    EXPECT_THROW(stack.Pop(), std::invalid_argument);
}

TEST(Placement, MirroredArcStaysClockwiseWithEndsExchanged) {
    // Clockwise quarter arc from (10, 0) to (0, -10) about the origin.
    lARC arc{{10, 0}, {0, -10}, {0, 0}, 10, 0};
    arc.ComputeQuadrantMask();
    // A mirror reverses the sense of travel, so keeping the arc clockwise means exchanging its
    // ends: (0, -10) stays where it is and becomes the start, and (10, 0) becomes (-10, 0) and the
    // end.
    TransformArcBy(T2D::Mirror(true), arc);
    EXPECT_EQ(arc.start, (lPOINT{0, -10}));
    EXPECT_EQ(arc.end, (lPOINT{-10, 0}));
    EXPECT_EQ(arc.radius, 10);
    lARC circle = lARC::SetCircle({5, 5}, 10);
    // Centre and radius follow the chain: 5 * 2 + 1 = 11 and 10 * 2 = 20.
    TransformArcBy(T2D::Scaling(2, 2).Then(T2D::Translation(1, 1)), circle);
    EXPECT_EQ(circle, lARC::SetCircle({11, 11}, 20));
}

TEST(Placement, EdgesAndPolygonsFollowThePlacement) {
    lPOLY_EDGE tiny = ArcEdge({2, 0}, {0, -2}, {100, 100}, 2);
    // Scaled by 1e-4 the radius of 2 is far below one unit, so no arc can be kept and the edge
    // becomes straight.
    TransformEdgeBy(T2D::Scaling(1e-4, 1e-4), tiny);
    EXPECT_FALSE(tiny.IsArc());

    lPOLYGROUP group(SquarePoly(0, 0, 100));
    group.AddHole(new lPOLY(SquarePoly(25, 25, 50)));
    const double before = PolyGroupArea(&group);
    // Flipping y and doubling turns the square from 0 to 100 into x from 0 to 200 and y from -200
    // to 0, with four times the area, hole included.
    TransformPolyGroupBy(T2D::Mirror(false).Then(T2D::Scaling(2, 2)), group);
    EXPECT_TRUE(IsCurrentTransformIdentity());
    EXPECT_DOUBLE_EQ(PolyGroupArea(&group), 4 * before);
    EXPECT_EQ(group.polys->box, (lRECT{0, -200, 200, 0}));
    // The flip alone would reverse both rings; the outline and its hole must still come out with
    // opposite directions, and these are the values expected for each.
    EXPECT_FALSE(group.polys->Orientation());
    EXPECT_TRUE(group.polys->next->Orientation());
}

} // namespace

} // namespace kv
