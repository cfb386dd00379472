/*
 * Scans polygons with straight and arc edges row by row into column spans, and fills polygons into
 * a raster. The scan tests collect the spans through a callback and compare them with known
 * shapes, and one drives the edge scanner by hand. The fill tests compare the raster with exact
 * runs or with an even-odd count worked out separately. The expected values share two conventions:
 * a row is sampled at its middle, y + 0.5, and a shape from y 0 to 10 has rows 0 to 9.
 */
#include "geometry/raster/bit_raster.hpp"
#include "geometry/raster/edge_scan.hpp"
#include "geometry/raster/polygon_fill.hpp"
#include "poly_test_shapes.hpp"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace kv {

namespace {

using ScanSpan = std::tuple<std::int32_t, std::int32_t, std::int32_t>;

std::vector<ScanSpan> ScanSpans(const lPOLYGROUP& group, std::int32_t step = 1) {
    std::vector<ScanSpan> spans;
    ScanFillGroup(step, group, [&](std::int32_t y, std::int32_t x1, std::int32_t x2) {
        spans.emplace_back(y, x1, x2);
        // False asks for the next span; true would end the scan after the first one.
        return false;
    });
    return spans;
}

TEST(ScanFillGroup, SquareGivesOneSpanPerRowFromItsLowestRowToOneBelowItsHighest) {
    const lPOLYGROUP square(SquarePoly(0, 0, 10));
    std::vector<ScanSpan> expected;
    for (std::int32_t y = 0; y < 10; ++y) {
        expected.emplace_back(y, 0, 10);
    }
    EXPECT_EQ(ScanSpans(square), expected);
    // A step of 4 starts from the lowest row, giving 0, 4 and 8; 12 would be past the top.
    EXPECT_EQ(ScanSpans(square, 4), (std::vector<ScanSpan>{{0, 0, 10}, {4, 0, 10}, {8, 0, 10}}));
}

TEST(ScanFillGroup, HoleSplitsTheRowsThatCrossIt) {
    const lPOLYGROUP annulus = Annulus();
    const std::vector<ScanSpan> spans = ScanSpans(annulus, 10);
    // The hole takes up rows 40 to 59, so row 60 is whole again, and the outline ends before row
    // 100, which has no span.
    const std::vector<ScanSpan> expected{{0, 0, 100},  {10, 0, 100},  {20, 0, 100}, {30, 0, 100},
                                         {40, 0, 40},  {40, 60, 100}, {50, 0, 40},  {50, 60, 100},
                                         {60, 0, 100}, {70, 0, 100},  {80, 0, 100}, {90, 0, 100}};
    EXPECT_EQ(spans, expected);
}

TEST(ScanFillGroup, QuarterDiscFollowsTheArc) {
    // Counter-clockwise arc from (10, 0) to (0, 10) about the origin, then
    // straight back through the origin.
    const lPOLYGROUP disc(WordPoly({M, 0, 0, 10, 3, 10, 0, 0, 10, 0, 0}));
    const std::vector<ScanSpan> spans = ScanSpans(disc);
    ASSERT_EQ(spans.size(), 10U);
    EXPECT_EQ(spans.front(), ScanSpan(0, 0, 10));
    // Sampled at y = 9.5 the arc is at the root of 100 - 90.25, about 3.1, which rounds to 3. At y
    // = 9 it would have been 4.
    EXPECT_EQ(spans.back(), ScanSpan(9, 0, 3));
}

TEST(ScanFillGroup, ArcsPassingAxisPointsAreSplitSoEveryRowGetsItsPair) {
    // A full circle stored as one clockwise half from (-10, 0) over the top
    // to (10, 0) and another back under the bottom.
    const lPOLYGROUP circle(WordPoly({M, 0, 0, 10, 1, -10, 0, M, 0, 0, 10, 1, 10, 0}));
    const std::vector<ScanSpan> spans = ScanSpans(circle);
    ASSERT_EQ(spans.size(), 20U);
    EXPECT_EQ(spans.front(), ScanSpan(-10, -3, 3));
    // Rows start at -10, so index 10 is row 0. The first and last spans match because their
    // middles, -9.5 and 9.5, are equally far from the centre.
    EXPECT_EQ(spans[10], ScanSpan(0, -10, 10));
    EXPECT_EQ(spans.back(), ScanSpan(9, -3, 3));
}

TEST(ScanFillGroup, CallbackThatAnswersTrueStopsTheFill) {
    const lPOLYGROUP square(SquarePoly(0, 0, 10));
    int calls = 0;
    EXPECT_TRUE(ScanFillGroup(1, square, [&](std::int32_t, std::int32_t, std::int32_t) {
        ++calls;
        return true;
    }));
    EXPECT_EQ(calls, 1);
    // An empty group never calls the callback, so the answer is false although this callback would
    // say true.
    EXPECT_FALSE(ScanFillGroup(1, lPOLYGROUP(),
                               [](std::int32_t, std::int32_t, std::int32_t) { return true; }));
}

TEST(ScanFillGroupSpans, PassesRowBoxesAndDropsSinglePointSpans) {
    // A tall narrow triangle: near its apex both crossings round to x = 1.
    const lPOLYGROUP triangle(PointPoly({{0, 0}, {2, 0}, {1, 10}}));
    std::vector<lRECT> expected;
    for (const auto& [y, x1, x2] : ScanSpans(triangle)) {
        // The expected boxes come from the plain scan with its single-point spans taken out. On
        // row 9 the crossings are 0.95 and 1.05, both rounding to 1, so that row goes.
        if (x1 != x2) {
            expected.push_back({x1, y, x2, y});
        }
    }
    // Makes sure that at least one of the ten rows was dropped; otherwise the comparison below
    // would prove nothing about single-point spans.
    ASSERT_LT(expected.size(), 10U);
    std::vector<lRECT> boxes;
    ScanFillGroupSpans(
        triangle, [&](const lRECT& box) { boxes.push_back(box); }, 0);
    EXPECT_EQ(boxes, expected);
}

TEST(EdgeScan, RowsSkippedBelowTheFirstScannedRowLeaveTheRightEdgesActive) {
    const lPOLY square = SquarePoly(0, 0, 10);
    EDGE_SCAN scan(square);
    std::vector<std::int32_t> crossings;
    // The first row asked for is 5, so the scanner must take in the edges that began at row 0 and
    // still return both sides.
    scan.Advance(5, crossings);
    EXPECT_EQ(crossings.size(), 2U);
    // Emptied so that the next check sees only what row 10 adds. Both sides end at 10, so that is
    // nothing.
    crossings.clear();
    scan.Advance(10, crossings);
    EXPECT_TRUE(crossings.empty());
}

// Even-odd parity of the point (x, y + 0.5) against straight edges, and the
// crossings of that row, computed apart from the scanner.
struct REFERENCE_ROW {
    bool inside;
    double nearestCrossing;
};

REFERENCE_ROW ReferenceAt(const std::vector<lPOINT>& points, double x, double y) {
    bool inside = false;
    // Stays this large when no edge crosses the row, so such a point counts as far from the
    // boundary and is compared as outside.
    double nearest = 1e300;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const lPOINT a = points[i];
        const lPOINT b = points[(i + 1) % points.size()];
        // Skips edges that do not cross the row, horizontal ones included, so the division below
        // is never by zero. Callers pass y + 0.5 with whole-number vertices, so no vertex lies on
        // the row and none is counted twice.
        if ((a.y > y) == (b.y > y)) {
            continue;
        }
        const double cx = a.x + (y - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
        nearest = std::min(nearest, std::abs(cx - x));
        // Only crossings to the right count. With crossings at 10 and 20, x = 15 has one to its
        // right and is inside, while x = 5 has two and is outside.
        if (cx > x) {
            inside = !inside;
        }
    }
    return {inside, nearest};
}

TEST(FillPolygon, AgreesWithAnEvenOddCountOfPixelCentresAwayFromTheBoundary) {
    std::mt19937 random(20261214);
    // Reaches 20 past the 64-pixel frame on either side, so many polygons are cut by its border.
    std::uniform_int_distribution<std::int32_t> coordinate(-20, 84);
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<lPOINT> points(static_cast<std::size_t>(3 + trial % 10));
        for (lPOINT& p : points) {
            p = {coordinate(random), coordinate(random)};
        }
        const lPOLY poly = PointPoly(points);
        BIT_RASTER raster(64, 64);
        RASTER_CONTEXT context(raster, 63, 63);
        FillPolygon(context, poly);
        ASSERT_EQ(raster.StraySpans(), 0);
        for (std::int32_t y = 0; y < 64; ++y) {
            for (std::int32_t x = 0; x < 64; ++x) {
                const REFERENCE_ROW reference = ReferenceAt(points, x, y + 0.5);
                // Span ends are rounded to whole columns and both are filled, so pixels within one
                // column of a crossing may rightly differ from the exact count.
                if (reference.nearestCrossing > 1.0) {
                    ASSERT_EQ(raster.Get(x, y), reference.inside)
                        << "trial " << trial << " pixel " << x << "," << y;
                }
            }
        }
    }
}

TEST(FillPolygon, SliverTriangleHasASpanOnEveryRow) {
    BIT_RASTER raster(64, 64);
    RASTER_CONTEXT context(raster, 63, 63);
    FillPolygon(context, PointPoly({{2, 1}, {60, 40}, {3, 3}}));
    // Rows 1 to 39 each have a run, even where the triangle is narrower than a pixel, as on row
    // 21. The tip at y = 40 adds no row, by the same rule as in the scans.
    EXPECT_EQ(raster.RunText(), "1: 2-3\n2: 3-4\n3: 4-6\n4: 5-7\n5: 7-9\n6: 8-10\n7: 10-12\n"
                                "8: 11-13\n9: 13-15\n10: 15-16\n11: 16-18\n12: 18-19\n"
                                "13: 19-21\n14: 21-22\n15: 22-24\n16: 24-25\n17: 25-27\n"
                                "18: 27-28\n19: 28-30\n20: 30-31\n21: 32\n22: 33-34\n23: 35\n"
                                "24: 36-37\n25: 38\n26: 39-40\n27: 41\n28: 42-43\n29: 44\n"
                                "30: 45-46\n31: 47\n32: 48-49\n33: 50\n34: 52\n35: 53\n36: 55\n"
                                "37: 56\n38: 58\n39: 59\n");
}

TEST(FillPolygon, SquareWithAHoleAsAChain) {
    lPOLYGROUP group(SquarePoly(10, 10, 20));
    group.AddHole(new lPOLY(SquarePoly(15, 15, 8)));
    BIT_RASTER raster(64, 64);
    RASTER_CONTEXT context(raster, 63, 63);
    FillPolygonChain(context, group.polys);
    std::string expected;
    for (int y = 10; y < 30; ++y) {
        // The hole covers rows 15 to 22. Its edge columns 15 and 23 end the runs on either side
        // and are filled, so 7 columns stay blank in a hole 8 wide.
        expected += std::to_string(y) + (y >= 15 && y < 23 ? ": 10-15 23-30\n" : ": 10-30\n");
    }
    EXPECT_EQ(raster.RunText(), expected);
}

TEST(FillPolygon, ShapesPastTheFrameAreClampedToIt) {
    BIT_RASTER raster(8, 8);
    RASTER_CONTEXT context(raster, 7, 7);
    FillPolygon(context, BoxPoly(-1000000000, -5, 1000000000, 3));
    FillPolygon(context, BoxPoly(20, 0, 30, 8));
    // Its first edge runs 4000000000 across, more than a signed 32-bit difference can hold.
    FillPolygon(context, PointPoly({{-2000000000, 0}, {2000000000, 1}, {0, 2000000000}}));
    EXPECT_EQ(raster.StraySpans(), 0);
    // The first box already fills row 0 from side to side; the other two shapes can only add to
    // it, and the stray count above covers them.
    EXPECT_EQ(raster.RowRuns(0), (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 7}}));
}

} // namespace

} // namespace kv
