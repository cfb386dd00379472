/*
 * Checks a polygon group, an outline with holes, both through the edge tree built over it and
 * through the plain group. A pkPOLY_D record is made from a group and then answers point, distance
 * and box queries; a square ring serves many of them, as it has two boundaries and an empty
 * middle. LocateInOutline and BoundaryContacts take no arguments and report on the query before
 * them, so those calls must keep their order.
 */
#include "geometry/search/edge_distance.hpp"
#include "geometry/search/group_trees.hpp"
#include "geometry/search/point_location.hpp"
#include "poly_test_shapes.hpp"

#include <gtest/gtest.h>

namespace kv {

namespace {

// A square outline 0..100 with a square hole 40..60, both counter-clockwise
// as given, so that building has to orient them.
TEST(GroupTrees, EdgeTreeOfAGroupOrdersHolesByBox) {
    lPOLYGROUP group(WordPoly({0, 0, 100, 0, 100, 100, 0, 100}));
    // Added as 30, 10, 20, so neither the order of adding nor its reverse gives the sorted result
    // expected below.
    for (const std::int32_t x : {30, 10, 20}) {
        group.AddHole(NewWordPoly({x, 40, x + 5, 40, x + 5, 45, x, 45}));
    }
    const EDGE_TREE tree(group);
    ASSERT_NE(tree.Root(), nullptr);
    std::vector<std::int32_t> holeX;
    tree.ForEachEdge(
        [&](const EDGE_TREE_NODE& leaf, std::intptr_t) {
            // Edge 0 stands for its contour, so each hole is recorded once; the outline is told
            // apart by its address.
            if (leaf.edge.poly != group.polys && leaf.edge.index == 0) {
                holeX.push_back(leaf.edge.poly->box.minx);
            }
        },
        0);
    EXPECT_EQ(holeX, (std::vector<std::int32_t>{10, 20, 30}));
}

TEST(GroupTrees, ListTreeIsBalanced) {
    GroupListPtr head;
    for (int i = 0; i < 64; ++i) {
        LinkChainInFront(head, WordGroup({i * 10, 0, i * 10 + 5, 0, i * 10 + 5, 5}));
    }
    const EDGE_TREE tree(head.get());
    int depth = 0;
    for (const EDGE_TREE_NODE* n = tree.Root(); n != nullptr; n = n->left.get()) {
        ++depth;
    }
    // 64 triangles have 192 edges. Halving down to single edges takes eight steps, as 2^7 = 128 is
    // too few, and counting the leaf makes nine nodes.
    EXPECT_LE(depth, 9);
    std::vector<std::int32_t> firstX;
    tree.ForEachEdge(
        [&](const EDGE_TREE_NODE& leaf, std::intptr_t) {
            if (leaf.edge.index == 0) {
                firstX.push_back(leaf.edge.poly->box.minx);
            }
        },
        0);
    // Each triangle was linked in front of the earlier ones, so the last, at x = 630, comes first:
    // the tree keeps the list's order.
    EXPECT_EQ(firstX.front(), 630);
    EXPECT_EQ(firstX.back(), 0);
}

TEST(GroupTrees, DegenerateOutlineLeavesNoGroup) {
    // Two points enclose no area. The queries must cope with the null group: nothing is contained,
    // and the distance is the largest 32-bit value.
    pkPOLY_D record(lPOLYGROUP(WordPoly({0, 0, 10, 0})));
    EXPECT_EQ(record.group, nullptr);
    EXPECT_FALSE(record.ContainsPoint(5, 0));
    EXPECT_EQ(DistanceToGroupBoundary(record, 1, 1), 0xFFFFFFFFU);
}

TEST(GroupTrees, LocationOverOutlineAndHole) {
    pkPOLY_D annulus(Annulus());
    struct Case {
        double x;
        double y;
        int located;
        bool contains;
        bool strictly;
    };
    const Case cases[] = {{20, 20, 1, true, true},
                          {50, 50, 0, false, false},
                          {60, 50, 2, true, false},
                          {0, 50, 2, true, false},
                          {150, 50, 0, false, false}};
    for (const Case& c : cases) {
        // Zero against non-zero and 2 against the rest, checked together, tell outside, inside and
        // boundary apart.
        EXPECT_EQ(LocateInGroup(annulus, c.x, c.y, 2) != 0, c.located != 0) << c.x;
        EXPECT_EQ(LocateInGroup(annulus, c.x, c.y, 2) == 2, c.located == 2) << c.x;
        const auto x = static_cast<std::int32_t>(c.x);
        const auto y = static_cast<std::int32_t>(c.y);
        EXPECT_EQ(annulus.ContainsPoint(x, y), c.contains) << c.x;
        EXPECT_EQ(annulus.ContainsPointStrictly(x, y), c.strictly) << c.x;
    }
    EXPECT_EQ(LocateInGroup(annulus, 60, 50, 2), 2);
    // Answers for the location just made: 0 after a hit on the hole's edge x = 60, 1 after one on
    // the outline's edge x = 100.
    EXPECT_EQ(LocateInOutline(), 0);
    EXPECT_EQ(LocateInGroup(annulus, 100, 50, 2), 2);
    EXPECT_EQ(LocateInOutline(), 1);
    EXPECT_EQ(annulus.WindingNumberD(20, 20), 1);
    EXPECT_EQ(annulus.WindingNumberD(50, 50), 0);
    // The point is 0.2 beyond the hole's edge, within the ring, yet still counts as one contact.
    EXPECT_EQ(annulus.WindingNumberCountingD(60.2, 50), 1);
    EXPECT_EQ(BoundaryContacts(), 1);
    const lPOINT inside = annulus.InteriorPoint();
    EXPECT_TRUE(annulus.ContainsPointStrictly(inside.x, inside.y));
}

TEST(GroupTrees, DistancesToGroupBoundaries) {
    pkPOLY_D annulus(Annulus());
    // The point lies in the hole, 5 above its bottom edge y = 40, so holes count as boundary too.
    EXPECT_EQ(DistanceToGroupBoundary(annulus, 50, 45), 5U);
    EXPECT_EQ(NearestPointOnGroupBoundary(annulus, 50, 45), (lPOINT{50, 40}));
    EXPECT_EQ(DistanceToGroupBoundary(annulus, 5, 50), 5U);
    pkPOLY_D inner(lPOLYGROUP(WordPoly({45, 45, 55, 45, 55, 55, 45, 55})));
    EXPECT_EQ(GroupToGroupDistance(annulus, inner), 5U);
    pkPOLY_D far(lPOLYGROUP(WordPoly({130, 0, 140, 0, 140, 10, 130, 10})));
    EXPECT_EQ(GroupToGroupDistance(annulus, far), 30U);
    lPOLY_EDGE edge{};
    edge.start = {48, 50};
    edge.end = {52, 50};
    // Both ends are 8 from the hole's sides, 48 - 40 and 60 - 52. The limit is exclusive: with 8
    // as the limit, a pair 8 apart is not reported.
    EXPECT_EQ(SegmentLengthRounded(EdgeToGroupNearestPair(annulus, edge, 0xFFFFFFFF)), 8U);
    EXPECT_EQ(EdgeToGroupNearestPair(annulus, edge, 8), kNoPair);
}

TEST(GroupTrees, BoxQueriesReachHoles) {
    pkPOLY_D annulus(Annulus());
    std::vector<bool> seen;
    // A callback returning false lets the search go on, so every polygon offered is recorded and
    // the search itself returns false.
    EXPECT_FALSE(annulus.AnyPolygonInBox(
        [&](lPOLY*, bool hole) {
            seen.push_back(hole);
            return false;
        },
        {45, 45, 55, 55}));
    // The outline's box holds the query box too, so both are offered.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    int edges = 0;
    EXPECT_FALSE(annulus.AnyBoundaryEdgeInBox(
        {59, 45, 61, 55},
        [&](const lPOLY*, std::int32_t, std::intptr_t) {
            ++edges;
            return false;
        },
        0));
    // Only the hole's right edge, x = 60, passes through the box 59..61.
    EXPECT_EQ(edges, 1);
}

TEST(PolyGroup, ContainmentInteriorPointAndOverlap) {
    const lPOLYGROUP annulus = Annulus();
    EXPECT_TRUE(annulus.ContainsPoint(0, 50));
    EXPECT_TRUE(annulus.ContainsPoint(60, 50));
    EXPECT_FALSE(annulus.ContainsPoint(50, 50));
    const lPOINT p = InteriorPointOfPolyGroup(annulus);
    // The middle of the outline's box falls in the hole, so it cannot serve as the interior point.
    EXPECT_NE(p, (lPOINT{50, 50}));
    EXPECT_TRUE(annulus.ContainsPoint(p.x, p.y));

    const lPOLYGROUP a(Annulus());
    const lPOLYGROUP inHole(WordPoly({45, 45, 55, 45, 55, 55, 45, 55}));
    const lPOLYGROUP crossing(WordPoly({90, 90, 120, 90, 120, 120, 90, 120}));
    // The small square lies within the outline's box but wholly in the hole, so no area is shared;
    // the other one covers the corner 90..100.
    EXPECT_FALSE(PolyGroupListsOverlap(&a, &inHole));
    EXPECT_TRUE(PolyGroupListsOverlap(&a, &crossing));
    EXPECT_EQ(PolyGroupListReferencePoint(&a), (lPOINT{0, 0}));
    EXPECT_TRUE(PolyGroupListContainsPoint(&a, {10, 10}));
}

} // namespace

} // namespace kv
