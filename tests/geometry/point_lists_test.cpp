/*
 * Checks the point-list helpers, the convex hull and the box-to-window map on small worked cases,
 * and the hull also against Boost on random sets. The hull tests go through HullOf, which hulls a
 * polygon in place and turns a refusal into an empty list. The window test takes one map object
 * through a chain of steps, so what it expects at each point depends on the fitting, centring and
 * mirroring done before.
 */
#include "boost_polygons.hpp"
#include "geometry/polygon/convex_hull.hpp"
#include "geometry/primitives/box_to_window.hpp"
#include "geometry/primitives/point_lists.hpp"

#include <gtest/gtest.h>
#include <random>

namespace kv {

namespace {

TEST(PointLists, BoxMostFrequentAndRepeats) {
    const std::vector<lPOINT> points = {{5, 1}, {2, 2}, {5, 1}, {2, 2}, {9, -3}, {2, 2}};
    // Boxes are written minx, miny, maxx, maxy: x runs from 2 to 9 and y from -3 to 2.
    EXPECT_EQ(PointArrayBox(points), (lRECT{2, -3, 9, 2}));
    EXPECT_EQ(PointArrayBox({}), kEmptyRect);

    const POINT_COUNT most = MostFrequentPoint(points);
    EXPECT_EQ(most.point, (lPOINT{2, 2}));
    EXPECT_EQ(most.count, 3);
    // Each point occurs once, and the tie goes to {1, 2}, the smallest by x and then y, not to the
    // first listed.
    const std::vector<lPOINT> single = {{4, 4}, {1, 9}, {1, 2}};
    EXPECT_EQ(MostFrequentPoint(single).point, (lPOINT{1, 2}));
    EXPECT_EQ(MostFrequentPoint(single).count, 1);
    EXPECT_EQ(MostFrequentPoint({}).count, 0);

    // Just neighbours are merged, so {1, 1} comes back after {2, 2}.
    std::vector<lPOINT> runs = {{1, 1}, {1, 1}, {2, 2}, {1, 1}, {1, 1}};
    RemoveConsecutiveDuplicates(runs);
    EXPECT_EQ(runs, (std::vector<lPOINT>{{1, 1}, {2, 2}, {1, 1}}));
}

TEST(PointLists, StrictCrossingsAndAnglesAtPoints) {
    EXPECT_TRUE(SegmentsCrossStrictly({0, -1}, {0, 1}, {-5, 0}, {5, 0}));
    // The first segment starts on the second one; touching at an end is not a strict crossing.
    EXPECT_FALSE(SegmentsCrossStrictly({0, 0}, {0, 1}, {-5, 0}, {5, 0}));
    EXPECT_FALSE(SegmentsCrossStrictly({0, 1}, {0, 2}, {-5, 0}, {5, 0}));
    EXPECT_DOUBLE_EQ(AngleAtPoint({10, 0}, {0, 0}, {0, 10}), 90);
    // The corner is the middle argument. The x difference here is 2^32 - 1, which overflows 32-bit
    // arithmetic.
    EXPECT_DOUBLE_EQ(AngleAtPoint({INT32_MIN, 0}, {INT32_MAX, 0}, {INT32_MAX, 5}), 90);
}

std::vector<lPOINT> HullOf(std::vector<lPOINT> points) {
    POINT_POLYGON polygon(points);
    if (!ConvexHull(polygon)) {
        return {};
    }
    // The span views the local polygon's points, so they are copied out before the polygon goes.
    const std::span<const lPOINT> hull = polygon.Points();
    return {hull.begin(), hull.end()};
}

TEST(ConvexHullTest, KeepsCornersAndRefusesFlatSets) {
    EXPECT_EQ(HullOf({{5, 5}, {10, 10}, {0, 10}, {0, 0}, {10, 0}}),
              (std::vector<lPOINT>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    // Repeats and points on an edge go.
    EXPECT_EQ(HullOf({{0, 0}, {4, 0}, {8, 0}, {4, 6}, {4, 6}, {0, 0}}),
              (std::vector<lPOINT>{{0, 0}, {8, 0}, {4, 6}}));
    EXPECT_TRUE(HullOf({{0, 0}, {1, 1}, {2, 2}}).empty());
    EXPECT_TRUE(HullOf({{0, 0}, {1, 1}}).empty());
    EXPECT_TRUE(HullOf({{3, 3}, {3, 3}, {3, 3}, {3, 3}}).empty());
    // Both sides of this triangle's box are 2^32 - 1 long, so a product of two differences can
    // pass the signed 64-bit range.
    EXPECT_EQ(HullOf({{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, {0, INT32_MAX}}).size(), 3U);
}

TEST(ConvexHullTest, AgreesWithBoostOnRandomSets) {
    std::mt19937 random(28);
    for (int round = 0; round < 300; ++round) {
        // Even rounds draw from -20 to 20, where repeats and points in line are common; odd rounds
        // spread the points widely.
        std::uniform_int_distribution<std::int32_t> coordinate(round % 2 == 0 ? -20 : -1000000,
                                                               round % 2 == 0 ? 20 : 1000000);
        std::vector<lPOINT> points(3 + static_cast<std::size_t>(round % 40));
        for (lPOINT& p : points) {
            p = {coordinate(random), coordinate(random)};
        }
        const BPoly expected = BoostConvexHull(points);
        const std::vector<lPOINT> hull = HullOf(points);
        const double expectedArea = std::abs(bg::area(expected));
        double area = 0;
        for (std::size_t i = 0; i < hull.size(); ++i) {
            const lPOINT a = hull[i];
            const lPOINT b = hull[(i + 1) % hull.size()];
            // The sum is signed and compared with an absolute area, so a clockwise hull fails here
            // too.
            area += (static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y) / 2;
        }
        EXPECT_DOUBLE_EQ(area, expectedArea) << round;
        // The Boost ring holds its first point again at the end, hence the 1 added. With no area
        // the hull must be empty: 0 + 1 = 1.
        EXPECT_EQ(hull.size() + 1, expectedArea == 0 ? 1 : expected.outer().size()) << round;
    }
}

TEST(BoxToWindow, FitsCentresAndMapsBothWays) {
    BOX_TO_WINDOW_MAP map;
    map.windowWidth = 220;
    map.windowHeight = 120;
    const lRECT box{1000, 2000, 3000, 3000};
    // Margins of 10 on each side leave 200 x 100 of the window for a box of 2000 x 1000, so both
    // scales are 0.1.
    map.Fit(box, 10, 10, 1.0, false);
    EXPECT_DOUBLE_EQ(map.scaleX, 0.1);
    EXPECT_DOUBLE_EQ(map.scaleY, 0.1);
    map.CentreOn(box);
    // Window y runs downwards, so the box's highest y lands at the top margin.
    EXPECT_EQ(map.ToWindow(1000, 3000), (lPOINT{10, 10}));
    EXPECT_EQ(map.ToWindow(3000, 2000), (lPOINT{210, 110}));
    // The exact position is (110.5, 60.5), and halves go up. ToWindowF below keeps the fraction.
    EXPECT_EQ(map.ToWindow(2005, 2495), (lPOINT{111, 61}));
    EXPECT_EQ(map.FromWindow(110, 60), (lPOINT{2000, 2500}));
    EXPECT_DOUBLE_EQ(map.ToWindowF(2005, 2495).x, 110.5);

    map.mirror = true;
    map.mirrorCentreX = 2000;
    // Mirrored about x = 2000, 1000 becomes 3000, which lies at 210. FromWindow has to undo the
    // same mirror.
    EXPECT_EQ(map.ToWindow(1000, 3000), (lPOINT{210, 10}));
    EXPECT_EQ(map.FromWindow(210, 10), (lPOINT{1000, 3000}));

    map.Fit(box, 10, 10, 2.0, true);
    EXPECT_DOUBLE_EQ(map.scaleY, 0.05);
    map.Fit(box, 10, 10, 0.5, false);
    EXPECT_DOUBLE_EQ(map.scaleX, 0.05);
    EXPECT_FALSE(map.mirror);
    // A box with no width gives nothing to divide by, so the scale falls back to 1.
    map.Fit(lRECT{0, 0, 0, 10}, 10, 10, 1.0, false);
    EXPECT_DOUBLE_EQ(map.scaleX, 1.0);
    // Margins of 200 on both sides exceed the window width of 220. The y scale falls back to 1 as
    // well, though the height alone would fit.
    map.Fit(box, 200, 10, 1.0, false);
    EXPECT_DOUBLE_EQ(map.scaleY, 1.0);
}

} // namespace

} // namespace kv
