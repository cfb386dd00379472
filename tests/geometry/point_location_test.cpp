/*
 * Checks where points lie relative to outlines made of lines and arcs, first with the polygon's
 * own containment calls and then through an edge tree built from it. The polygon calls take whole
 * coordinates and differ in how they treat the boundary. The tree calls take fractions and treat a
 * band around the outline as boundary, with a width held in shared state that a scope object
 * changes for a while. Winding numbers and the choice of an interior point are covered at the end.
 */
#include "geometry/search/point_location.hpp"
#include "poly_test_shapes.hpp"

#include <gtest/gtest.h>

namespace kv {

namespace {

lPOLY Square() {
    return WordPoly({0, 0, 10, 0, 10, 10, 0, 10});
}

// A circle of radius 100 about the origin in four counter-clockwise quarters.
lPOLY Circle() {
    const std::int32_t a = AF_ARC | AF_CCW;
    return WordPoly({ARC_MARK, 0, 0, 100, a, 100,  0, ARC_MARK, 0, 0, 100, a, 0, 100,
                     ARC_MARK, 0, 0, 100, a, -100, 0, ARC_MARK, 0, 0, 100, a, 0, -100});
}

TEST(PolyContainment, BoundaryCountsInsideOnlyForContainsPoint) {
    const lPOLY square = Square();
    struct Case {
        lPOINT p;
        bool contains;
        bool strictly;
    };
    const Case cases[] = {{{10, 5}, true, false}, {{5, 10}, true, false}, {{0, 0}, true, false},
                          {{5, 0}, true, false},  {{5, 5}, true, true},   {{11, 5}, false, false},
                          {{-1, 5}, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(square.ContainsPoint(c.p.x, c.p.y), c.contains) << c.p.x << "," << c.p.y;
        EXPECT_EQ(square.ContainsPointStrictly(c.p.x, c.p.y), c.strictly) << c.p.x << "," << c.p.y;
    }
    // A horizontal edge run either way is boundary.
    const lPOLY clockwise = WordPoly({0, 0, 0, 10, 10, 10, 10, 0});
    EXPECT_TRUE(clockwise.ContainsPoint(5, 0));
    // (5, 10) lies on the top edge, yet the NoBox call is expected to say no, while ContainsPoint
    // says yes to that point in the counter-clockwise square above. The two calls can't be swapped
    // where the boundary matters.
    EXPECT_FALSE(clockwise.ContainsPointNoBox(5, 10));
}

TEST(PolyContainment, RayThroughAPeakKeepsParity) {
    const lPOLY triangle = WordPoly({0, 0, 20, 0, 10, 10});
    // A ray to the right at y = 10 meets the triangle just at its peak, where two edges end. They
    // must count as two crossings or none, or the point would seem inside.
    EXPECT_FALSE(triangle.ContainsPoint(0, 10));
    // This point is outside the triangle's box, so a box test would settle it early; without one
    // the crossing count has to be right.
    EXPECT_FALSE(triangle.ContainsPointNoBox(-5, 10));
    EXPECT_TRUE(triangle.ContainsPoint(10, 5));
    // A ray through a pass-through vertex flips once.
    const lPOLY zig = WordPoly({0, 0, 20, 0, 20, 5, 30, 10, 20, 20, 0, 20});
    // The ray at y = 5 meets the vertex (20, 5), where one edge ends from below and the next
    // starts upwards.
    EXPECT_TRUE(zig.ContainsPoint(10, 5));
    EXPECT_TRUE(Circle().ContainsPoint(0, 0));
    EXPECT_TRUE(Circle().ContainsPoint(100, 0));
    EXPECT_FALSE(Circle().ContainsPointStrictly(0, -100));
    // (80, 80) is inside the circle's box but about 113 from its centre.
    EXPECT_FALSE(Circle().ContainsPoint(80, 80));
}

TEST(TreeLocation, LocateTable) {
    const lPOLY square = WordPoly({0, 0, 100, 0, 100, 100, 0, 100});
    const lPOLY circle = Circle();
    const lPOLY peak = WordPoly({0, 0, 200, 0, 100, 100});
    const EDGE_TREE pk(peak);
    const EDGE_TREE sq(square);
    const EDGE_TREE ci(circle);
    struct Case {
        const EDGE_TREE* tree;
        double x;
        double y;
        // 0 is outside, 1 inside and 2 on the outline within the tolerance, 0.6 by default. For
        // the square's edge x = 100, 99.5 and 100.5 give 2, while 98 gives 1 and 101 gives 0.
        int located;
    };
    const Case cases[] = {
        {&sq, 50, 50, 1},
        {&sq, 150, 50, 0},
        {&sq, -50, 50, 0},
        {&sq, 100, 50, 2},
        {&sq, 50, 0, 2},
        {&sq, 0, 0, 2},
        {&sq, 99.5, 50, 2},
        {&sq, 100.5, 50, 2},
        {&sq, 50, 100.5, 2},
        {&sq, 101, 50, 0},
        {&sq, 98, 50, 1},
        {&ci, 0, 0, 1},
        {&ci, 100, 0, 2},
        {&ci, 0, 100, 2},
        {&ci, 70.7, 70.7, 2},
        {&ci, 60, 60, 1},
        {&ci, 80, 80, 0},
        {&ci, -99.5, 0, 2},
        {&ci, -99, 0, 1},
        {&ci, 0, -101, 0},
        // Left of the arcs' boxes, still within the tolerance of the circle.
        {&ci, -100.5, 0, 2},
        {&ci, -100.4, 5, 2},
        {&ci, -101, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocateInTreeD(*c.tree, c.x, c.y, 2), c.located) << c.x << "," << c.y;
    }
    // Half a unit either side of the notch's edge x = 60, inside the root box.
    const lPOLY notched =
        WordPoly({0, 0, 100, 0, 100, 100, 60, 100, 60, 50, 40, 50, 40, 100, 0, 100});
    const EDGE_TREE nt(notched);
    // At y = 75 the gap runs from x = 40 to 60, so 59.5 is in the gap and 60.5 in the body. Both
    // are 0.5 from the edge, so both count as boundary: contained, but not strictly.
    for (const double x : {59.5, 60.5}) {
        EXPECT_TRUE(nt.ContainsPointD(x, 75)) << x;
        EXPECT_FALSE(nt.ContainsPointStrictlyD(x, 75)) << x;
    }
    // One whole unit from the edge is past the tolerance, and the true side decides again.
    EXPECT_FALSE(nt.ContainsPointD(59, 75));
    EXPECT_FALSE(nt.ContainsPointStrictlyD(59, 75));
    EXPECT_TRUE(nt.ContainsPointStrictlyD(61, 75));
}

TEST(TreeLocation, ToleranceScopeRestoresOnEveryExit) {
    const lPOLY square = WordPoly({0, 0, 100, 0, 100, 100, 0, 100});
    const EDGE_TREE tree(square);
    // The point is 0.7 from the edge x = 100: beyond the default 0.6, but within the 0.74 set by
    // the scope below.
    EXPECT_EQ(LocateInTreeD(tree, 99.3, 50, 2), 1);
    {
        const LocateToleranceScope scope(false);
        EXPECT_DOUBLE_EQ(LocateTolerance(), 0.74);
        EXPECT_EQ(LocateInTreeD(tree, 99.3, 50, 2), 2);
    }
    EXPECT_DOUBLE_EQ(LocateTolerance(), 0.6);
    // The throw leaves the block while the scope object is alive, so the tolerance must be
    // restored by its destructor during unwinding.
    try {
        const LocateToleranceScope scope(true);
        throw std::runtime_error("out");
    } catch (const std::runtime_error&) {
    }
    EXPECT_DOUBLE_EQ(LocateTolerance(), 0.6);
}

TEST(TreeLocation, WindingNumbersCountOrientation) {
    const lPOLY ccw = WordPoly({0, 0, 100, 0, 100, 100, 0, 100});
    const lPOLY cw = WordPoly({0, 0, 0, 100, 100, 100, 100, 0});
    EXPECT_EQ(EDGE_TREE(ccw).WindingNumber(50, 50), 1);
    // The sign follows the direction of the outline, so an inside test that accepts both
    // directions must compare with zero, not with 1.
    EXPECT_EQ(EDGE_TREE(cw).WindingNumber(50, 50), -1);
    EXPECT_EQ(EDGE_TREE(ccw).WindingNumber(150, 50), 0);
    // A counter-clockwise outline reports its boundary points as inside.
    EXPECT_EQ(EDGE_TREE(ccw).WindingNumber(100, 50), 1);
    EXPECT_EQ(EDGE_TREE(ccw).WindingNumber(100, 100), 1);
    // The temporary polygon lives until the end of the full expression, so the tree may refer to
    // it while it counts.
    EXPECT_EQ(EDGE_TREE(Circle()).WindingNumber(0, 0), 1);
}

TEST(InteriorPoint, ThinStripUsesTheSmallestProbe) {
    const lPOLY strip = WordPoly({0, 0, 1000, 0, 1000, 8, 0, 8});
    const lPOINT p = strip.InteriorPoint();
    // The strip is 8 high, so a probe 50 in from the corner, as used for the big square below,
    // would leave it; 2 in still fits.
    EXPECT_EQ(p, (lPOINT{2, 2}));
    const lPOLY big = WordPoly({0, 0, 1000, 0, 1000, 1000, 0, 1000});
    EXPECT_EQ(big.InteriorPoint(), (lPOINT{50, 50}));
    const lPOLY cw = WordPoly({0, 0, 0, 1000, 1000, 1000, 1000, 0});
    // For a clockwise outline the point must be strictly inside, but its position is left open.
    EXPECT_TRUE(cw.ContainsPointStrictly(cw.InteriorPoint().x, cw.InteriorPoint().y));
}

} // namespace

} // namespace kv
