/*
 * Checks lengths, areas and roundness of polygons and groups, then the cleaning steps that drop
 * vertices, holes and whole groups. Edges are named by the word index of their start vertex, so a
 * plain square has edges 0, 2, 4 and 6. The selection and cleaning calls on lists may change the
 * head, so they take the owning handle itself. Cleaning reports whether anything changed, and a
 * group whose outline vanishes is left with no polygons.
 */
#include "geometry/records/poly_group.hpp"
#include "poly_test_shapes.hpp"

#include <gtest/gtest.h>
#include <utility>

namespace kv {

namespace {

GroupListPtr SideGroup(std::int32_t side) {
    return WordGroup({0, 0, side, 0, side, side, 0, side});
}

TEST(PolyMeasures, EdgeLengthsAndLengthAlong) {
    const lPOLY square = WordPoly({0, 0, 100, 0, 100, 100, 0, 100});
    EXPECT_EQ(square.EdgeLengthAt(2), 100);
    // Index 7 is the circle's second arc, a quarter turn of radius 100: 50 pi is 157.08, given as
    // 157.
    EXPECT_EQ(lPOLY(0, 0, 200).EdgeLengthAt(7), 157);

    struct Case {
        lPOINT p;
        std::int32_t a;
        lPOINT q;
        std::int32_t b;
        double limit;
        double length;
    };
    // The walk runs forward from p on edge a to q on edge b, wrapping past the last vertex. The
    // limit is tested after a whole piece is added, so the result can exceed it: from (100, 50)
    // the pieces 50 and 100 give 150, which passes 120 and ends the walk.
    const Case cases[] = {
        {{50, 0}, 0, {100, 50}, 2, 1e9, 100.0}, {{50, 0}, 0, {100, 50}, 2, 0.0, 50.0},
        {{0, 50}, 6, {50, 0}, 0, 1e9, 100.0},   {{10, 0}, 0, {60, 0}, 0, 1e9, 50.0},
        {{100, 50}, 2, {50, 0}, 0, 1e9, 300.0}, {{100, 50}, 2, {50, 0}, 0, 120.0, 150.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(square.LengthAlong(c.p, c.a, c.q, c.b, c.limit), c.length)
            << c.a << " to " << c.b << " limit " << c.limit;
    }
    // Arc pieces count by their arc length, not their chord.
    const lPOLY circle(0, 0, 200);
    // Two quarter arcs give 314.16, where their chords would give 282.8.
    EXPECT_NEAR(circle.LengthAlong({100, 0}, 0, {-100, 0}, 7, 1e9), 3.141592653589793 * 100, 1e-6);

    // The limit itself does not count as close. In the last check the way forward is 300, so the
    // 100 units backward must be what is compared.
    EXPECT_TRUE(square.PointsCloseAlongBoundary({50, 0}, 0, {100, 50}, 2, 101.0));
    EXPECT_FALSE(square.PointsCloseAlongBoundary({50, 0}, 0, {100, 50}, 2, 100.0));
    EXPECT_TRUE(square.PointsCloseAlongBoundary({100, 50}, 2, {50, 0}, 0, 101.0));
}

TEST(PolyMeasures, GroupSelectionsKeepTheFirstOfEqualAreas) {
    GroupListPtr list = ListOf(SideGroup(10), SideGroup(2), SideGroup(2));
    const lPOLYGROUP* firstSmall = list->next;
    KeepSmallestPolyGroup(list);
    // Both small groups have area 4, so the pointer is compared to tell which one survived.
    ASSERT_EQ(list.get(), firstSmall);
    EXPECT_EQ(list->next, nullptr);

    list = ListOf(SideGroup(2), SideGroup(10), SideGroup(2));
    const GroupListPtr largest = DetachLargestPolyGroup(list);
    ASSERT_NE(largest, nullptr);
    EXPECT_DOUBLE_EQ(PolyGroupArea(largest.get()), 100.0);
    EXPECT_EQ(largest->next, nullptr);
    EXPECT_EQ(CountPolyGroups(list.get()), 2);

    // Among several groups, one with zero area is not picked, and the list stays whole.
    GroupListPtr flat = ListOf(WordGroup({0, 0, 10, 0}), WordGroup({0, 0, 0, 10}));
    EXPECT_EQ(DetachLargestPolyGroup(flat), nullptr);
    EXPECT_EQ(CountPolyGroups(flat.get()), 2);
    // A lone group is taken whatever its area.
    GroupListPtr loneList(std::exchange(flat->next, nullptr));
    const lPOLYGROUP* lone = loneList.get();
    EXPECT_EQ(DetachLargestPolyGroup(loneList).get(), lone);
    EXPECT_EQ(loneList, nullptr);
    GroupListPtr empty;
    EXPECT_EQ(DetachLargestPolyGroup(empty), nullptr);
}

TEST(PolyMeasures, GroupPerimeterAndRoundness) {
    lPOLYGROUP holed(WordPoly({0, 0, 10, 0, 10, 10, 0, 10}));
    holed.AddHole(NewWordPoly({4, 4, 4, 6, 6, 6, 6, 4}));
    // The outline gives 40 and the 2-unit hole adds another 8.
    EXPECT_DOUBLE_EQ(PolyGroupPerimeter(&holed), 48.0);
    EXPECT_DOUBLE_EQ(PolyGroupPerimeter(nullptr), 0.0);

    const lPOLYGROUP circle(lPOLY(0, 0, 200));
    const lPOLYGROUP square(WordPoly({-100, -100, 100, -100, 100, 100, -100, 100}));
    // Both shapes have the same 200-unit box, so the box alone cannot decide: the circle covers
    // about 31416 of its 40000, the square all of it.
    EXPECT_TRUE(IsPolyGroupRound(&circle, nullptr));
    EXPECT_FALSE(IsPolyGroupRound(&square, nullptr));
    // Measured against a box twice as wide the circle is far too small.
    const lPOLYGROUP wide(WordPoly({-200, -200, 200, -200, 200, 200, -200, 200}));
    EXPECT_FALSE(IsPolyGroupRound(&circle, &wide));
    EXPECT_FALSE(IsPolyGroupRound(nullptr, nullptr));
}

TEST(PolyGroupCleanup, NormalizeAndCleanPruneWhatDegenerates) {
    lPOLYGROUP group(WordPoly({0, 0, 500, 0, 1000, 0, 1000, 1000, 0, 1000}));
    group.AddHole(NewWordPoly({100, 100, 200, 100, 300, 100}));
    // The vertex (500, 0) goes, and the hole, whose three points lie on one line, is pruned. A
    // second call finds nothing to do and returns false.
    EXPECT_TRUE(group.Normalize(4, 3));
    EXPECT_EQ(group.polys->count, 4);
    EXPECT_EQ(group.polys->next, nullptr);
    EXPECT_FALSE(group.Normalize(4, 3));

    // Spikes and exact collinear points only: the vertex a third of a unit
    // off its neighbours' line stays.
    lPOLYGROUP near(WordPoly({0, 0, 1000, 0, 3000, 1, 3000, 3000, 1500, 3000, 0, 3000}));
    // Only (1500, 3000) goes, being exactly on the top edge.
    EXPECT_TRUE(near.NormalizeDefault());
    EXPECT_EQ(near.polys->count, 5);
    EXPECT_EQ(near.polys->PointOf(2), (lPOINT{1000, 0}));

    lPOLYGROUP tiny(WordPoly({0, 0, 12, 0, 12, 12, 0, 12}));
    tiny.AddHole(NewWordPoly({2, 2, 2, 8, 8, 8, 8, 2}));
    // The 12-unit outline does not survive cleaning, and its hole goes with it.
    EXPECT_TRUE(tiny.Clean());
    EXPECT_EQ(tiny.polys, nullptr);

    lPOLYGROUP big(WordPoly({0, 0, 1000, 0, 1000, 1000, 0, 1000}));
    big.AddHole(NewWordPoly({100, 100, 100, 110, 110, 110, 110, 100}));
    big.AddHole(NewWordPoly({500, 500, 500, 600, 600, 600, 600, 500}));
    // The 10-unit hole disappears while the 100-unit one keeps its exact box.
    EXPECT_TRUE(big.Clean());
    ASSERT_NE(big.polys, nullptr);
    ASSERT_NE(big.polys->next, nullptr);
    EXPECT_EQ(big.polys->next->box, (lRECT{500, 500, 600, 600}));
    EXPECT_EQ(big.polys->next->next, nullptr);

    GroupListPtr list = ListOf(SideGroup(10), SideGroup(1000), SideGroup(5));
    // The first group is among those removed, so the handle must end up on the former second one.
    EXPECT_TRUE(CleanPolyGroupList(list));
    ASSERT_EQ(CountPolyGroups(list.get()), 1);
    EXPECT_EQ(list->polys->box.maxx, 1000);
    GroupListPtr none;
    EXPECT_FALSE(CleanPolyGroupList(none));
}

// A corner of 11 degrees whose 7-unit cut rounds to a one-unit stub: the
// next pass dropped the stub, and each clean slid the corner 7 units down its
// leg per pass, tilting the long edge beside it.
TEST(PolyGroupCleanup, SharpCornerStaysPutThroughRepeatedCleans) {
    // The sharp corner is the origin: the leg to (1220, 247) rises about 11.4 degrees from the
    // bottom edge.
    lPOLY poly = WordPoly({0, 0, 36000, 0, 36000, 400, 1220, 247});
    for (int clean = 0; clean < 5; ++clean) {
        poly.Clean(true);
        EXPECT_TRUE(HasVertex(poly, {1220, 247})) << clean;
        EXPECT_TRUE(HasVertex(poly, {0, 0})) << clean;
    }
}

} // namespace

} // namespace kv
