/*
 * Checks a polygon held as a plain list of corners, from cleaning the list to locating points,
 * testing containment and offsetting. Most cases start in PreparedPoints, because Prepare removes
 * needless points and the later calls are tested on its result. Reverse and Transform change the
 * polygon in place, whereas Offset returns a new one, or null when nothing is left. The rotation
 * case also changes global transform state, which a scope object puts back.
 */
#include "geometry/polygon/point_polygon.hpp"
#include "geometry/primitives/point_transforms.hpp"
#include "geometry/primitives/rotation.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace kv {

namespace {

POINT_POLYGON PreparedPoints(std::vector<lPOINT> points,
                             POINT_PREPARE mode = POINT_PREPARE::Between) {
    POINT_POLYGON poly(points);
    // A failed Prepare is recorded but does not stop the test, so the caller still receives the
    // polygon.
    EXPECT_TRUE(poly.Prepare(mode));
    return poly;
}

std::vector<lPOINT> PointsOf(const POINT_POLYGON& poly) {
    return {poly.Points().begin(), poly.Points().end()};
}

// Signed area by the cross products of neighbouring corners, positive for a counter-clockwise
// outline.
double PointPolygonArea(const POINT_POLYGON& poly) {
    double twice = 0;
    for (std::int32_t i = 0; i < poly.Count(); ++i) {
        const lPOINT a = poly.Point(i);
        // For the last i this asks for index Count(), which wraps round to the first corner and
        // closes the outline.
        const lPOINT b = poly.Point(i + 1);
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return twice / 2;
}

} // namespace

TEST(PointPolygon, PrepareDropsRepeatsAndPointsOnSides) {
    // {50, 0} lies between the last point {0, 0} and {100, 0}, so it goes although it is listed
    // first, and the result starts at {100, 0}. The second {100, 100} goes as a repeat.
    const POINT_POLYGON square =
        PreparedPoints({{50, 0}, {100, 0}, {100, 100}, {100, 100}, {0, 100}, {0, 0}});
    EXPECT_EQ(PointsOf(square), (std::vector<lPOINT>{{100, 0}, {100, 100}, {0, 100}, {0, 0}}));
    EXPECT_EQ(square.Box(), (lRECT{0, 0, 100, 100}));
    // 0 stands for counter-clockwise and 1 for clockwise.
    EXPECT_EQ(square.Orientation(), 0);
    EXPECT_TRUE(square.IsConvex());
    // One step before the first corner and one past the last both wrap round, so callers can reach
    // neighbours without a check.
    EXPECT_EQ(square.Point(-1), (lPOINT{0, 0}));
    EXPECT_EQ(square.Point(4), (lPOINT{100, 0}));

    // A list closed by repeating its first point keeps that corner.
    for (const POINT_PREPARE mode :
         {POINT_PREPARE::Between, POINT_PREPARE::Collinear, POINT_PREPARE::SegmentBox}) {
        EXPECT_EQ(PointsOf(PreparedPoints({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}, mode)),
                  (std::vector<lPOINT>{{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
    }

    // Without its middle point this list has two corners left, too few for an outline, and Prepare
    // refuses it.
    POINT_POLYGON line(std::vector<lPOINT>{{0, 0}, {50, 50}, {100, 100}});
    EXPECT_FALSE(line.Prepare(POINT_PREPARE::Between));

    // The tip of a spike survives the between test and the segment box test,
    // not the collinear one; the point on the way out goes in every mode.
    const std::vector<lPOINT> spiked{{0, 0}, {100, 0}, {150, 0}, {100, 0}, {100, 100}, {0, 100}};
    EXPECT_EQ(PreparedPoints(spiked).Count(), 5);
    EXPECT_EQ(PreparedPoints(spiked, POINT_PREPARE::SegmentBox).Count(), 5);
    // Once the outgoing {100, 0} is dropped, the tip {150, 0} is in line with {0, 0} and the
    // second {100, 0}. The collinear test removes it as well, which leaves the plain square.
    EXPECT_EQ(PreparedPoints(spiked, POINT_PREPARE::Collinear).Count(), 4);

    const POINT_POLYGON clockwise = PreparedPoints({{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    EXPECT_EQ(clockwise.Orientation(), 1);
    // At {50, 40} the outline turns clockwise while the other corners turn counter-clockwise.
    const POINT_POLYGON notch = PreparedPoints({{0, 0}, {100, 0}, {100, 100}, {50, 40}, {0, 100}});
    EXPECT_FALSE(notch.IsConvex());
}

TEST(PointPolygon, ReverseTransformAndReversedWalk) {
    POINT_POLYGON poly = PreparedPoints({{0, 0}, {100, 0}, {100, 50}});
    poly.Reverse();
    EXPECT_EQ(PointsOf(poly), (std::vector<lPOINT>{{100, 50}, {100, 0}, {0, 0}}));
    EXPECT_EQ(poly.Orientation(), 1);
    // Index 3 is one past the end and must give the new first point, so the wrap has to follow the
    // reversal.
    EXPECT_EQ(poly.Point(3), (lPOINT{100, 50}));
    std::vector<lPOINT> seen;
    // The walk goes from the last point to the first, and returning false ends it, here after two
    // points.
    poly.ForEachPointReversed([&seen](lPOINT p) {
        seen.push_back(p);
        return seen.size() < 2;
    });
    EXPECT_EQ(seen, (std::vector<lPOINT>{{0, 0}, {100, 0}}));
    {
        // Transform reads the global rotation. The scope restores it at the end of the block, so
        // the 90 degrees do not leak into later tests.
        const ScopedTransformState saved;
        GLOBAL_ROTATION.SetAngleAndApply(90);
        EXPECT_TRUE(poly.Transform());
    }
    // A quarter turn takes (x, y) to (-y, x), so {100, 50} moves to {-50, 100}.
    EXPECT_EQ(poly.Box(), (lRECT{-50, 0, 0, 100}));
    POINT_POLYGON two(std::vector<lPOINT>{{0, 0}, {1, 1}});
    // Two points make no outline, so there is nothing to wrap.
    EXPECT_FALSE(two.RefreshWrap());
}

TEST(PointPolygon, PointLocation) {
    const POINT_POLYGON square = PreparedPoints({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    const POINT_POLYGON diamond = PreparedPoints({{50, 0}, {100, 50}, {50, 100}, {0, 50}});
    struct CASE {
        const POINT_POLYGON* poly;
        lPOINT p;
        // 0 is outside, 1 inside or on a side, and 2 exactly on a corner. The diamond's lower left
        // side is x + y = 50, so {25, 25} is on it and {24, 25} just outside.
        int expected;
    };
    const CASE cases[] = {
        {&square, {0, 0}, 2},     {&square, {100, 100}, 2}, {&square, {50, 0}, 1},
        {&square, {100, 30}, 1},  {&square, {50, 50}, 1},   {&square, {101, 50}, 0},
        {&square, {-1, 100}, 0},  {&square, {50, 101}, 0},  {&diamond, {25, 25}, 1},
        {&diamond, {26, 25}, 1},  {&diamond, {24, 25}, 0},  {&diamond, {50, 50}, 1},
        {&diamond, {100, 50}, 2}, {&diamond, {99, 1}, 0},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(PointInPointPolygon(c.p.x, c.p.y, *c.poly), c.expected) << c.p.x << "," << c.p.y;
    }
    // On a horizontal segment just x is compared, so {5, 99} passes. The answer says something
    // only about points already known to lie on the segment's line.
    EXPECT_TRUE(IsPointInSegmentBox({5, 99}, {{0, 0}, {10, 0}}));
    EXPECT_FALSE(IsPointInSegmentBox({11, 0}, {{10, 0}, {0, 0}}));
    EXPECT_TRUE(IsPointInSegmentBox({3, 5}, {{3, 0}, {3, 10}}));
    EXPECT_FALSE(IsPointInSegmentBox({3, 11}, {{3, 0}, {3, 10}}));
}

TEST(PointPolygon, Containment) {
    const POINT_POLYGON big = PreparedPoints({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    const POINT_POLYGON small = PreparedPoints({{10, 10}, {60, 10}, {60, 60}, {10, 60}});
    const POINT_POLYGON triangle = PreparedPoints({{20, 20}, {80, 20}, {20, 80}});
    // A U: the triangle's corners lie in both arms, its long edge crosses the notch.
    const POINT_POLYGON u = PreparedPoints(
        {{0, 0}, {100, 0}, {100, 100}, {70, 100}, {70, 30}, {30, 30}, {30, 100}, {0, 100}});
    const POINT_POLYGON bridge = PreparedPoints({{10, 50}, {90, 50}, {90, 60}, {10, 60}});
    // The question runs from the object to the argument: 1 means that small lies within big, not
    // the reverse.
    EXPECT_EQ(small.Contains(big, true), 1);
    EXPECT_EQ(big.Contains(small, true), 0);
    // A polygon does not count as lying within itself.
    EXPECT_EQ(big.Contains(big, false), 0);
    EXPECT_EQ(triangle.Contains(big, false), 1);
    EXPECT_EQ(bridge.Contains(u, true), 1) << "vertices only";
    // The bridge's corners lie in the arms of the U, but its long sides cross the gap between x =
    // 30 and 70. Passing false makes the sides count too.
    EXPECT_EQ(bridge.Contains(u, false), 0);
    // Empty polygons give a third answer, 2, so the result must not be read as a plain yes or no.
    EXPECT_EQ(POINT_POLYGON().Contains(POINT_POLYGON(), true), 2);
}

TEST(PointPolygon, OffsetMovesEveryEdge) {
    const POINT_POLYGON square = PreparedPoints({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    const POINT_POLYGON clockwise = PreparedPoints({{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    // A positive distance grows the outline whichever way it runs, and the result keeps that
    // direction.
    for (const POINT_POLYGON* poly : {&square, &clockwise}) {
        const auto grown = poly->Offset(10);
        ASSERT_NE(grown, nullptr);
        EXPECT_EQ(grown->Box(), (lRECT{-10, -10, 110, 110}));
        EXPECT_EQ(grown->Count(), 4);
        EXPECT_EQ(grown->Orientation(), poly->Orientation());
        const auto shrunk = poly->Offset(-30);
        ASSERT_NE(shrunk, nullptr);
        EXPECT_EQ(shrunk->Box(), (lRECT{30, 30, 70, 70}));
        // Moving both sides in by 50 leaves a width of 0, and by 80 a negative one; both give
        // null, not a degenerate or inverted polygon.
        EXPECT_EQ(poly->Offset(-50), nullptr);
        EXPECT_EQ(poly->Offset(-80), nullptr);
    }
    // A sharp corner is cut at the distance instead of running out.
    const POINT_POLYGON needle = PreparedPoints({{0, 0}, {1000, 50}, {0, 100}});
    const auto grownNeedle = needle.Offset(10);
    ASSERT_NE(grownNeedle, nullptr);
    // The tip is replaced by two points, hence four. Extended to a point, the moved sides would
    // meet near x = 1200; the cut keeps them within 1010, plus 1 for rounding.
    EXPECT_EQ(grownNeedle->Count(), 4);
    EXPECT_LE(grownNeedle->Box().maxx, 1011);
    // An L shrinks through its inner corner; an arm thinner than twice the
    // distance vanishes with the sides it had.
    const POINT_POLYGON l =
        PreparedPoints({{0, 0}, {300, 0}, {300, 100}, {100, 100}, {100, 300}, {0, 300}});
    // The arms, 100 thick, keep 100 - 2 x 20 = 60, and the inner corner {100, 100} moves to {80,
    // 80}.
    const auto thinner = l.Offset(-20);
    ASSERT_NE(thinner, nullptr);
    EXPECT_EQ(
        PointsOf(*thinner),
        (std::vector<lPOINT>{{20, 20}, {280, 20}, {280, 80}, {80, 80}, {80, 280}, {20, 280}}));
    // The lower arm is 260 x 60 and the rest of the upright 60 x 200, together 27600.
    EXPECT_NEAR(PointPolygonArea(*thinner), 260.0 * 60 + 60.0 * 200, 1);
}

} // namespace kv
