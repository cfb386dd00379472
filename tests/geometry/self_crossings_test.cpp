/*
 * Checks how groups and single polygons are split where their boundary meets itself, and that
 * shapes without such meetings come back unchanged. Results arrive as a linked chain of groups or
 * as a list of polygons, and are compared through rounded areas, hole counts or raw words. The
 * random test draws from a fixed seed, so that a failure can be repeated.
 */
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/self_crossings.hpp"
#include "poly_test_shapes.hpp"
#include "shape_maker.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace kv {
namespace {

// Gives one area per group in the chain, with the holes taken off. Rounding lets the doubles be
// compared exactly, and sorting makes the order of the pieces irrelevant; a null head gives an
// empty vector.
std::vector<double> SortedGroupAreas(const lPOLYGROUP* head) {
    std::vector<double> areas;
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        areas.push_back(std::round(PolyGroupArea(g)));
    }
    std::sort(areas.begin(), areas.end());
    return areas;
}

struct SELF_CROSSING_CASE {
    std::string name;
    lPOLYGROUP group;
    std::vector<double> areas;
    std::int32_t holes;
};

TEST(SplitGroupAtSelfCrossings, SplitsIntoPiecesAndPunchesInnerLoops) {
    // The figure eight crosses at (500, 500), which leaves two triangles of base 1000 and height
    // 500, 250,000 each. Expected areas must be listed in ascending order to match the sorted
    // result.
    const std::vector<SELF_CROSSING_CASE> cases = {
        {"figure eight",
         lPOLYGROUP(PointPoly({{0, 0}, {1000, 1000}, {1000, 0}, {0, 1000}})),
         {250000, 250000},
         0},
        // Once round the square, then round the inner square, crossing the
        // way in at (200, 200): the inner square is wound twice, so even-odd
        // makes it a hole of the notched outer loop (1e6 less a 30,000 notch).
        {"contour looping twice",
         lPOLYGROUP(PointPoly({{0, 0},
                               {1000, 0},
                               {1000, 1000},
                               {0, 1000},
                               {0, 200},
                               {800, 200},
                               {800, 800},
                               {200, 800},
                               {200, 100}})),
         {970000 - 360000},
         1},
    };
    for (const SELF_CROSSING_CASE& c : cases) {
        const lPOLYGROUP before(c.group);
        const GroupListPtr out = SplitGroupAtSelfCrossings(c.group);
        EXPECT_TRUE(c.group == before) << c.name;
        EXPECT_EQ(SortedGroupAreas(out.get()), c.areas) << c.name;
        EXPECT_EQ(HoleCountOf(out.get()), c.holes) << c.name;
    }
}

TEST(SplitGroupAtSelfCrossings, SimpleGroupComesBackAsACopy) {
    const lPOLYGROUP annulus = Annulus();
    const GroupListPtr out = SplitGroupAtSelfCrossings(annulus);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->next, nullptr);
    EXPECT_TRUE(*out == annulus);
    // Equal contents under different pointers: the copy has its own chain of polygons.
    EXPECT_NE(out->polys, annulus.polys);
}

// The F-trace nesting takes a contour that normalising found plain as it
// is, without splitting it: random loops of a few grid points, crossing,
// touching or simple, are split as they were.
TEST(SplitGroupAtSelfCrossings, AContourNormalisingFindsPlainIsKeptWhole) {
    SHAPE_MAKER maker{std::mt19937(20261218), 100, 0, 0};
    int plain = 0;
    int meeting = 0;
    for (int n = 0; n < 200; ++n) {
        std::vector<lPOINT> points;
        for (int k = maker.Pick(3, 7); k > 0; --k) {
            points.push_back(maker.At(maker.Pick(0, 6), maker.Pick(0, 6)));
        }
        lPOLYGROUP group(maker.Polygon(points));
        bool found = false;
        // A loop counts as plain only when nothing is returned and the flag is set. The flag
        // starts false, so a call that leaves it alone counts as a meeting.
        if (NormalizeGroup(group, {.distance = 10}, &found) != nullptr || !found) {
            ++meeting;
            continue;
        }
        ++plain;
        SCOPED_TRACE(n);
        const GroupListPtr pieces = SplitGroupAtSelfCrossings(group);
        ASSERT_NE(pieces, nullptr);
        EXPECT_EQ(pieces->next, nullptr);
        EXPECT_TRUE(*pieces == group);
    }
    // Both kinds must turn up often enough, or the loop could pass having compared hardly any
    // splits.
    EXPECT_GT(plain, 20);
    EXPECT_GT(meeting, 20);
}

TEST(SplitRecursively, StopsWhenTheDepthRunsOut) {
    const lPOLY eight = PointPoly({{0, 0}, {1000, 1000}, {1000, 0}, {0, 1000}});
    for (const std::int32_t depth : {5, 1}) {
        POLY_LIST out;
        std::int32_t left = depth;
        // The depth goes in by reference and the cut uses one up: the eight is cut once and its
        // two simple pieces cost nothing. A depth of 1 is therefore still enough, and ends at 0.
        SplitRecursively(out, eight, left);
        EXPECT_EQ(out.size(), 2U) << depth;
        EXPECT_EQ(left, depth - 1) << depth;
    }
    POLY_LIST out;
    std::int32_t left = 5;
    SplitRecursively(out, SquarePoly(0, 0, 100), left);
    ASSERT_EQ(out.size(), 1U);
    EXPECT_EQ(WordsOf(out.front()), WordsOf(SquarePoly(0, 0, 100)));
    EXPECT_EQ(left, 5);
}

TEST(CopyGroupPolygons, CopiesTheChainOutlineFirst) {
    const lPOLYGROUP annulus = Annulus();
    const POLY_LIST copies = CopyGroupPolygons(annulus);
    ASSERT_EQ(copies.size(), 2U);
    EXPECT_EQ(WordsOf(copies.front()), WordsOf(*annulus.polys));
    EXPECT_EQ(WordsOf(copies.back()), WordsOf(*annulus.polys->next));
    // A copy does not keep the link to the source's next polygon; the list alone holds the order.
    EXPECT_EQ(copies.front().next, nullptr);
}

} // namespace
} // namespace kv
