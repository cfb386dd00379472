/*
 * Pins down the results of line, circle, segment, arc and box intersection routines, mostly with
 * small inputs whose answers can be worked out by hand. A missing result has a marker that depends
 * on the return type: kNoPoint for lattice points, infinity for doubles, false or 0 for the
 * clippers. Two tests go further and run seeded random segment pairs, one against a distance
 * computed here and one against exact predicates. Where the order of two reported points should
 * not matter, the comparison goes through SharedEndsMask, and 3 means both ends were matched.
 */
#include "geometry/measures/clipping.hpp"
#include "geometry/measures/distances.hpp"
#include "geometry/measures/intersections.hpp"
#include "geometry/primitives/circles.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/line_fit.hpp"
#include "geometry/primitives/rotation.hpp"
#include "geometry/primitives/segment_records.hpp"
#include "poly_test_shapes.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <utility>

namespace kv {

namespace {

constexpr END_PTS kNone{kNoPoint, kNoPoint};

// Projects p onto the segment, clamps the parameter t to the segment's ends and measures to that
// point. The division by the squared length needs a segment whose ends differ. With (0, 0) to (10,
// 0) and p = (13, 4), t = 1.3 is clamped to 1 and the distance is 5.
double ExactDistance(lPOINT p, const END_PTS& s) {
    const double dx = static_cast<double>(s.end.x) - s.start.x;
    const double dy = static_cast<double>(s.end.y) - s.start.y;
    const double t = std::clamp(
        ((p.x - s.start.x) * dx + (p.y - s.start.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(s.start.x + t * dx - p.x, s.start.y + t * dy - p.y);
}

TEST(Lines, EquationsAnglesAndAxisValues) {
    dLINE xAxis = LineEquationFromSegment({{0, 0}, {10, 0}});
    EXPECT_EQ(xAxis.AngleDegrees(), 0.0);
    EXPECT_EQ(LineEquationFromSegment({{0, 0}, {0, 10}}).AngleDegrees(), 90.0);
    // A horizontal line has no single x at y = 3, and a vertical one no single y at x = 3. Both
    // report the largest 32-bit integer, as a double.
    EXPECT_EQ(xAxis.XAtY(3), 2147483647.0);
    EXPECT_EQ(LineEquationFromSegment({{0, 0}, {0, 10}}).YAtX(3), 2147483647.0);
    // Works in place, so the parallel and angle checks further down use xAxis in this normalized
    // form.
    xAxis.Normalize();
    EXPECT_EQ(xAxis.b, 1.0);
    EXPECT_EQ(xAxis.c, 0.0);
    dLINE shifted = LineEquationFromSegment({{0, 5}, {10, 5}});
    EXPECT_EQ(shifted.DistanceFromOrigin(), 5.0);
    EXPECT_EQ(IntersectLines(LineEquationFromSegment({{0, 0}, {10, 10}}),
                             LineEquationFromSegment({{0, 10}, {10, 0}})),
              (lPOINT{5, 5}));
    EXPECT_EQ(IntersectLines(xAxis, shifted), kNoPoint);
    EXPECT_NEAR(xAxis.AngleTo(LineEquationFromSegment({{0, 0}, {10, 10}})), std::numbers::pi / 4,
                1e-12);
}

TEST(Lines, ClipLineToRectAndFit) {
    const lRECT box{0, 0, 10, 10};
    EXPECT_EQ(ClipLineToRect(LineEquationFromSegment({{0, 5}, {1, 5}}), box),
              (END_PTS{{10, 5}, {0, 5}}));
    // A miss shows in the start alone: the expected end is (0, 0), so comparing a miss with kNone
    // would be wrong here.
    EXPECT_EQ(ClipLineToRect(LineEquationFromSegment({{0, 20}, {1, 20}}), box),
              (END_PTS{kNoPoint, {0, 0}}));
    // The corner (10, 10) is met by two sides but taken once.
    EXPECT_EQ(ClipLineToRect(LineEquationFromSegment({{0, 0}, {1, 1}}), box),
              (END_PTS{{10, 10}, {0, 0}}));
    // The points zigzag between y = 0 and y = 1, so only the x of the fitted ends is checked. The
    // fitted segment runs from the greatest x down to the least.
    const lPOINT points[] = {{0, 0}, {10, 1}, {20, 0}, {30, 1}};
    const END_PTS fitted = FitSegmentToPoints(points);
    EXPECT_EQ(fitted.start.x, 30);
    EXPECT_EQ(fitted.end.x, 0);
}

TEST(Circles, TouchingWithinToleranceMeetsOnce) {
    // The radii add up to 99.97 for centres 100 apart. The gap of 0.03 still counts as one touch,
    // while the gap of 0.1 further down does not, so the tolerance lies between the two.
    const DPOINT_PAIR apart = IntersectCircles({{0, 0}, 50}, {{100, 0}, 49.97});
    EXPECT_NEAR(apart.first.x, 50.0, 0.02);
    EXPECT_NEAR(apart.first.y, 0.0, 1e-9);
    EXPECT_TRUE(std::isinf(apart.second.x));
    EXPECT_TRUE(std::isinf(IntersectCircles({{0, 0}, 50}, {{100, 0}, 49.9}).first.x));
    // Coincident circles share every point, which is reported like no meeting at all.
    EXPECT_TRUE(std::isinf(IntersectCircles({{0, 0}, 50}, {{0, 0}, 50}).first.x));
    // The common chord stands halfway, at x = 30, and its half height is the root of 2500 - 900,
    // which is 40.
    const END_PTS crossing = RoundPair(IntersectCircles({{0, 0}, 50}, {{60, 0}, 50}));
    EXPECT_EQ(crossing, (END_PTS{{30, 40}, {30, -40}}));
    const END_PTS line = RoundPair(
        IntersectLineCircle(LineEquationFromSegment({{-100, 30}, {100, 30}}), {{0, 0}, 50}));
    EXPECT_EQ(SharedEndsMask(line, {{40, 30}, {-40, 30}}), 3);
}

TEST(IntersectEdges, Segments) {
    EXPECT_EQ(IntersectEdges(SegmentEdge({0, 0}, {10, 0}), SegmentEdge({5, 0}, {5, 10})),
              (END_PTS{{5, 0}, kNoPoint}));
    EXPECT_EQ(IntersectEdges(SegmentEdge({0, 0}, {10, 10}), SegmentEdge({0, 10}, {10, 0})),
              (END_PTS{{5, 5}, kNoPoint}));
    EXPECT_EQ(IntersectEdges(SegmentEdge({0, 0}, {10, 0}), SegmentEdge({0, 1}, {10, 1})), kNone);
    // Collinear overlap: no crossing point, yet the segments do intersect.
    EXPECT_EQ(IntersectEdges(SegmentEdge({0, 0}, {10, 0}), SegmentEdge({5, 0}, {15, 0})), kNone);
    EXPECT_TRUE(SegmentsIntersect({{0, 0}, {10, 0}}, {{5, 0}, {15, 0}}));
    EXPECT_FALSE(SegmentsIntersect({{0, 0}, {10, 0}}, {{11, 0}, {15, 0}}));
    EXPECT_TRUE(EdgesCrossInside(SegmentEdge({0, 0}, {10, 10}), SegmentEdge({0, 10}, {10, 0})));
    // The two edges meet at (10, 0), but that is an end of the first one, so it is no inside
    // crossing.
    EXPECT_FALSE(EdgesCrossInside(SegmentEdge({0, 0}, {10, 0}), SegmentEdge({10, 0}, {10, 10})));
}

TEST(IntersectEdges, ArcsOfOneCircleGiveTheOverlapEnds) {
    // Clockwise about the origin: from the top to the right, and from
    // 45 degrees up to the bottom; they overlap from (71, 71) to (100, 0).
    const lPOLY_EDGE first = ArcEdge({0, 100}, {100, 0}, ORIGIN, 100);
    // (71, 71) is 100.41 from the origin, which rounds to the radius 100, so the lattice end
    // counts as lying on the circle.
    const lPOLY_EDGE second = ArcEdge({71, 71}, {0, -100}, ORIGIN, 100);
    const END_PTS overlap = IntersectEdges(first, second);
    EXPECT_EQ(SharedEndsMask(overlap, {{71, 71}, {100, 0}}), 3);
    // Same centre and nearly the same directions, but two units further out: (72, 72) is 101.82
    // from the origin, which rounds to 102. Concentric arcs this far apart no longer count as one
    // circle.
    lPOLY_EDGE larger = second;
    larger.radius = 102;
    larger.start = {72, 72};
    larger.end = {0, -102};
    EXPECT_EQ(IntersectEdges(first, larger), kNone);
}

TEST(IntersectEdges, ArcsOnDifferentCircles) {
    const lPOLY_EDGE a = ArcEdge({-50, 0}, {50, 0}, ORIGIN, 50);  // upper half
    // Arc ends are given relative to the centre, so this arc runs from (10, 0) to (110, 0). The
    // full circles cross at (30, 40) and (30, -40), and only the first lies on both upper halves.
    const lPOLY_EDGE b = ArcEdge({-50, 0}, {50, 0}, {60, 0}, 50); // upper half
    EXPECT_EQ(IntersectEdges(a, b), (END_PTS{{30, 40}, kNoPoint}));
}

TEST(IntersectEdges, SegmentEndNearAnArcCounts) {
    // The line y = 100 touches the circle at (0, 100), outside the segment;
    // the segment's end (4, 100) lies 0.08 outside the circle.
    const lPOLY_EDGE arc = ArcEdge({0, 100}, {100, 0}, ORIGIN, 100);
    EXPECT_EQ(IntersectEdges(arc, SegmentEdge({300, 100}, {4, 100})),
              (END_PTS{{4, 100}, kNoPoint}));
    // The end (5, 101) is 101.12 from the centre, more than a unit outside the circle, and is no
    // longer taken as a touch.
    EXPECT_EQ(IntersectEdges(arc, SegmentEdge({300, 100}, {5, 101})), kNone);
    // On y = 50 the circle is met at x = 86.6 and -86.6. The arc covers only the right one, which
    // rounds to 87.
    EXPECT_EQ(IntersectEdges(SegmentEdge({-200, 50}, {200, 50}), arc).start, (lPOINT{87, 50}));
}

TEST(Clipping, SegmentsAgainstABox) {
    const ScopedTransformState keepTransform; // the segment frame stays installed
    const lRECT box{0, 0, 10, 10};
    END_PTS out{};
    EXPECT_FALSE(ClipSegmentToRect({{2, 2}, {8, 8}}, box, out)) << "wholly inside";
    EXPECT_TRUE(ClipSegmentToRect({{-10, 5}, {20, 5}}, box, out));
    EXPECT_EQ(out, (END_PTS{{0, 5}, {10, 5}}));
    // False covers both a segment wholly inside and one that misses the box, so it must not be
    // read as a miss. SegmentTouchesBox tells the two apart.
    EXPECT_FALSE(ClipSegmentToRect({{-10, 20}, {20, 20}}, box, out));
    EXPECT_TRUE(ClipSegmentToRect({{5, 5}, {5, 30}}, box, out));
    EXPECT_EQ(out, (END_PTS{{5, 5}, {5, 10}}));
    EXPECT_TRUE(SegmentTouchesBox({{2, 2}, {8, 8}}, box));
    EXPECT_FALSE(SegmentCrossesBox({{2, 2}, {8, 8}}, box));
    // The two points stand for an endless line here, so it reaches the far corner (10, 10)
    // although the segment ends at (1, 1).
    EXPECT_EQ(box.LineCrossings({{0, 0}, {1, 1}}), (std::vector<lPOINT>{{0, 0}, {10, 10}}));
    // The raster clipper takes its window and segment from globals and writes the clipped segment
    // back into the same global, so both must be set before each call.
    RasterClipWindow = {100, 50};
    RasterClipSegment = {{-50, 25}, {50, 25}};
    EXPECT_EQ(ClipRasterSegment(), 1);
    EXPECT_EQ(RasterClipSegment, (END_PTS{{0, 25}, {50, 25}}));
    RasterClipSegment = {{-50, -25}, {50, -25}};
    EXPECT_EQ(ClipRasterSegment(), 0);
}

TEST(IntersectEdges, ReportedPointsLieOnBothSegments) {
    std::mt19937 random(104);
    std::uniform_int_distribution<std::int32_t> coordinate(-100000, 100000);
    const auto point = [&] { return lPOINT{coordinate(random), coordinate(random)}; };
    int found = 0;
    for (int i = 0; i < 20000; ++i) {
        const END_PTS s1{point(), point()};
        const END_PTS s2{point(), point()};
        const END_PTS hits =
            IntersectEdges(SegmentEdge(s1.start, s1.end), SegmentEdge(s2.start, s2.end));
        for (const lPOINT p : {hits.start, hits.end}) {
            if (p == kNoPoint) {
                continue;
            }
            ++found;
            // Rounding to the lattice moves a crossing by at most 0.71, half the diagonal of a
            // unit square, so one unit leaves some room.
            ASSERT_LE(ExactDistance(p, s1), 1.0);
            ASSERT_LE(ExactDistance(p, s2), 1.0);
        }
    }
    // Guards against a run that passes only because no crossings were reported.
    EXPECT_GT(found, 1000);
}

// Segments sharing an end meet where their lines cross, when they cross or
// touch at all, and cross inside only away from the first one's ends; the
// corner's short cut keeps to that, at the ends of the coordinate range too.
TEST(IntersectEdges, SegmentsSharingAnEndMeetByTheExactRule) {
    // A failed assertion leaves only this lambda, so the remaining pairs are still checked.
    const auto check = [](const END_PTS& a, const END_PTS& b) {
        const lPOINT expected = SegmentsCrossOrTouch(a, b) ? ExactLineCrossing(a, b) : kNoPoint;
        ASSERT_EQ(IntersectSegments(a, b), expected)
            << a.start.x << ',' << a.start.y << ' ' << a.end.x << ',' << a.end.y << " / "
            << b.start.x << ',' << b.start.y << ' ' << b.end.x << ',' << b.end.y;
        const bool inside = expected != kNoPoint && MatchSegmentEnd(a, expected) == 0;
        ASSERT_EQ(EdgesCrossInside(SegmentEdge(a.start, a.end), SegmentEdge(b.start, b.end)),
                  inside);
    };
    std::mt19937 random(85);
    for (int i = 0; i < 30000; ++i) {
        const auto [a, b] = RandomCornerPair(random);
        check(a, b);
    }
    constexpr std::int32_t kTop = 0x7FFFFFFF;
    // Written as a subtraction because the magnitude of the lowest 32-bit value does not fit a
    // signed int.
    constexpr std::int32_t kBottom = -0x7FFFFFFF - 1;
    const std::pair<END_PTS, END_PTS> edges[] = {
        {{{0, 0}, {kTop, 5}}, {{kTop, 5}, {kTop - 9, 0}}},
        {{{0, 0}, {kBottom, 5}}, {{kBottom, 5}, {kBottom + 9, 0}}},
        {{{0, 0}, {-kTop, 5}}, {{-kTop, 5}, {-kTop + 9, 0}}},
        {{{0, 0}, {kTop - 1, 5}}, {{kTop - 1, 5}, {kTop - 9, 0}}},
        // Straight on, back over and from a point.
        {{{0, 0}, {10, 10}}, {{10, 10}, {20, 20}}},
        {{{0, 0}, {10, 10}}, {{10, 10}, {5, 5}}},
        {{{10, 10}, {10, 10}}, {{10, 10}, {5, 7}}},
    };
    for (const auto& [a, b] : edges) {
        check(a, b);
        // The swapped call matters because the inside rule looks only at the ends of the first
        // segment.
        check(b, a);
    }
}

} // namespace

namespace {

TEST(SegmentIntersections, DoubleLineAndCircleForms) {
    const DPOINT d = IntersectSegmentsD({{0, 0}, {10, 10}}, {{0, 10}, {10, 0}});
    EXPECT_EQ(d.x, 5.0);
    EXPECT_EQ(d.y, 5.0);
    EXPECT_TRUE(std::isinf(IntersectSegmentsD({{0, 0}, {4, 4}}, {{0, 10}, {10, 0}}).x));
    // The same segments as above, now extended to whole lines: the first stops at (4, 4), short of
    // the crossing, which is why the segment form gave infinity.
    EXPECT_EQ(IntersectSegmentLines({{0, 0}, {4, 4}}, {{0, 10}, {10, 0}}), (lPOINT{5, 5}));
    // Lines that coincide give (0, 0), while distinct parallels give kNoPoint, so a test for
    // kNoPoint does not catch both cases.
    EXPECT_EQ(IntersectSegmentLines({{0, 0}, {4, 0}}, {{6, 0}, {9, 0}}), (lPOINT{0, 0}));
    EXPECT_EQ(IntersectSegmentLines({{0, 0}, {4, 0}}, {{6, 1}, {9, 1}}), kNoPoint);
    EXPECT_EQ(IntersectSegmentCircle({{0, 30}, {100, 30}}, {{0, 0}, 50}),
              (END_PTS{{40, 30}, kNoPoint}));
    EXPECT_EQ(IntersectSegmentCircle({{60, 30}, {100, 30}}, {{0, 0}, 50}), kNone);
    EXPECT_TRUE(PointsStrictlySameSideOfLine({0, 0}, {10, 0}, {3, 1}, {7, 2}));
    EXPECT_FALSE(PointsStrictlySameSideOfLine({0, 0}, {10, 0}, {3, 0}, {7, 2}));
    dLINE slanted = LineEquationFromSegment({{0, 0}, {10, 10}});
    EXPECT_EQ(slanted.Foot(10, 0), (lPOINT{5, 5}));
    EXPECT_NEAR(slanted.DistanceToPoint(10, 0), std::sqrt(50.0), 1e-9);
    EXPECT_FALSE(slanted.NotSeparated({10, 0}, {0, 10}));
    EXPECT_TRUE(slanted.NotSeparated({10, 0}, {5, 5}));
    // Both points lie on the line, and the answer is false, although one point on the line and one
    // off it gives true.
    EXPECT_FALSE(slanted.NotSeparated({1, 1}, {5, 5}));
}

TEST(EdgeIdentity, SameGeometryIdenticalCarrierAndOrder) {
    const lPOLY_EDGE a = SegmentEdge({0, 0}, {10, 0});
    const lPOLY_EDGE reversed = SegmentEdge({10, 0}, {0, 0});
    EXPECT_TRUE(a.SameGeometry(reversed));
    EXPECT_TRUE(a.Identical(reversed));
    EXPECT_TRUE(a.SameCarrier(SegmentEdge({20, 0}, {30, 0})));
    EXPECT_FALSE(a.SameCarrier(SegmentEdge({20, 1}, {30, 1})));
    const lPOLY_EDGE arc = ArcEdge({10, 0}, {0, -10}, ORIGIN, 10);
    lPOLY_EDGE twin = arc;
    twin.Reverse();
    EXPECT_TRUE(arc.SameGeometry(twin));
    EXPECT_TRUE(a.Less(arc));
    EXPECT_FALSE(arc.Less(a));
    EXPECT_TRUE(twin.Less(arc)) << "by the stored ends first";
    lPOLY_EDGE sameWordsOtherWay = arc;
    // With the same ends, the flag turns the quarter arc into the other three quarters of the
    // circle, so the order has to tell the two apart.
    sameWordsOtherWay.flags |= EF_CCW;
    EXPECT_TRUE(arc.Less(sameWordsOtherWay)) << "then clockwise first";
}

} // namespace

} // namespace kv
