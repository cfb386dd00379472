/*
 * Removes stretches that two straight edges share and finds edges near a point.
 * SegmentOverlapPieces cuts one pair of segments into pieces, SplitOverlappingEdges drops the
 * shared stretches from a whole edge list, and ChainEdgesToPolygons then joins what is left into
 * outlines. The quadtree test builds a tree from linked polygons and follows one edge through
 * lookup, removal and listing.
 */
#include "geometry/polygon/edge_chaining.hpp"
#include "geometry/polygon/overlapping_edges.hpp"
#include "geometry/primitives/segment_helpers.hpp"
#include "poly_test_shapes.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

// Copies the edges out in list order, so results can be compared as vectors and appended to
// another list without sharing nodes.
std::vector<lPOLY_EDGE> EdgesOf(const lPOLY_EDGE_LIST& list) {
    std::vector<lPOLY_EDGE> edges;
    for (const lPOLY_EDGE_NODE* node = list.first; node != nullptr; node = node->next) {
        edges.push_back(node->edge);
    }
    return edges;
}

void Append(lPOLY_EDGE_LIST& list, const std::vector<lPOLY_EDGE>& edges) {
    for (const lPOLY_EDGE& edge : edges) {
        list.AddEdge(edge);
    }
}

struct PIECES_CASE {
    std::string name;
    END_PTS a;
    END_PTS b;
    // Index in pieces of the stretch both segments cover, or -1 when they share no length, in
    // which case pieces stays empty.
    std::int32_t common;
    std::vector<END_PTS> pieces;
};

TEST(SegmentOverlapPieces, LeadingCommonAndTrailingPieces) {
    const std::vector<PIECES_CASE> cases{
        {"identical, opposite directions",
         {{0, 0}, {100, 0}},
         {{100, 0}, {0, 0}},
         0,
         {{{0, 0}, {100, 0}}}},
        {"same start",
         {{0, 0}, {100, 0}},
         {{0, 0}, {40, 0}},
         0,
         {{{0, 0}, {40, 0}}, {{40, 0}, {100, 0}}}},
        {"one inside the other",
         {{0, 0}, {0, 300}},
         {{0, 200}, {0, 100}},
         1,
         {{{0, 0}, {0, 100}}, {{0, 100}, {0, 200}}, {{0, 200}, {0, 300}}}},
        {"staggered, later one given first",
         {{50, 50}, {150, 150}},
         {{0, 0}, {100, 100}},
         1,
         {{{0, 0}, {50, 50}}, {{50, 50}, {100, 100}}, {{100, 100}, {150, 150}}}},
        {"end to end", {{0, 0}, {100, 0}}, {{100, 0}, {200, 0}}, -1, {}},
        {"parallel", {{0, 0}, {100, 0}}, {{0, 1}, {100, 1}}, -1, {}},
        {"crossing", {{0, 0}, {100, 100}}, {{0, 100}, {100, 0}}, -1, {}},
    };
    for (const PIECES_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<END_PTS> pieces;
        // Pieces run from the low end to the high end whatever the direction or order of the
        // inputs: (0, 200) to (0, 100) still yields 100 to 200 as the middle piece. Segments that
        // meet at one point do not overlap.
        EXPECT_EQ(SegmentOverlapPieces(c.a, c.b, pieces), c.common);
        EXPECT_EQ(pieces, c.pieces);
    }
}

TEST(SplitOverlappingEdges, SharedSideDisappearsAndChainingGivesOneRectangle) {
    lPOLY_EDGE_LIST list;
    lPOLY_EDGE_LIST second;
    MakeEdgeList(list, SquarePoly(0, 0, 1000), false);
    MakeEdgeList(second, SquarePoly(1000, 0, 1000), false);
    Append(list, EdgesOf(second));

    ASSERT_TRUE(SplitOverlappingEdges(list));
    // Two squares bring eight edges; both copies of the side at x = 1000 go, leaving six.
    EXPECT_EQ(list.count, 6);

    CListE<lPOLY_EDGE> edges;
    for (const lPOLY_EDGE& edge : EdgesOf(list)) {
        edges.AddTail(edge);
    }
    POLY_LIST polys;
    const CHAIN_REPORT report = ChainEdgesToPolygons(polys, edges, 0, false, false);
    ASSERT_EQ(polys.size(), 1U);
    // The clean-up of the closed chain blunts each right-angled corner by a
    // 5-unit cut.
    EXPECT_NEAR(std::abs(polys.front().SignedArea()), 2e6, 4 * 12.5);
    EXPECT_EQ(report.droppedEdges, 0);
}

TEST(SplitOverlappingEdges, PartialOverlapKeepsTheOuterPieces) {
    lPOLY_EDGE_LIST list;
    Append(list, {SegmentEdge({0, 0}, {300, 0}), SegmentEdge({200, 0}, {100, 0})});
    ASSERT_TRUE(SplitOverlappingEdges(list));
    // The stretch from 100 to 200 is covered twice and vanishes, leaving 0 to 100 and 200 to 300.
    EXPECT_EQ(list.count, 2);
    EXPECT_DOUBLE_EQ(list.TotalLength(), 200.0);
}

TEST(SplitOverlappingEdges, ListsWithoutOverlapKeepTheirOrder) {
    const std::vector<std::vector<lPOLY_EDGE>> cases{
        {SegmentEdge({0, 0}, {100, 0}), SegmentEdge({100, 0}, {200, 0})},
        {SegmentEdge({0, 0}, {100, 0}), ArcEdge({0, 100}, {100, 0}, {0, 0}, 100),
         SegmentEdge({0, 100}, {0, 0})},
        {},
    };
    for (const std::vector<lPOLY_EDGE>& edges : cases) {
        lPOLY_EDGE_LIST list;
        Append(list, edges);
        // False means the list is as it was, which is why an arc in the middle keeps its place
        // here but moves to the end once something is split.
        EXPECT_FALSE(SplitOverlappingEdges(list));
        EXPECT_EQ(EdgesOf(list), edges);
    }
}

TEST(SplitOverlappingEdges, ArcsAreKeptAfterTheStraightEdges) {
    const lPOLY_EDGE arc = ArcEdge({-100, 0}, {0, 100}, {100, 0}, 100);
    lPOLY_EDGE_LIST list;
    Append(list, {arc, SegmentEdge({0, 0}, {300, 0}), SegmentEdge({300, 0}, {0, 0}),
                  SegmentEdge({300, 0}, {300, 300})});
    // The two opposite edges cover each other completely, so neither leaves a piece behind.
    ASSERT_TRUE(SplitOverlappingEdges(list));
    const std::vector<lPOLY_EDGE> edges = EdgesOf(list);
    ASSERT_EQ(edges.size(), 2U);
    EXPECT_EQ(edges.front(), SegmentEdge({300, 0}, {300, 300}));
    EXPECT_EQ(edges.back(), arc);
}

TEST(EdgeQuadtree, BuiltFromAChainFindsRemovesAndListsEdges) {
    lPOLY square = SquarePoly(0, 0, 1000);
    lPOLY inner = SquarePoly(400, 400, 200);
    square.next = &inner;
    QT1P<lPOLY_EDGE> tree;
    EdgeQuadtreeFromChain(tree, &square);
    // The link to inner is cut once the tree is built; the lookup at (600, 500) still finds
    // inner's right side, so the tree does not depend on it.
    square.next = nullptr;

    const lPOLY_EDGE* found = FindEdgeAtPoint(tree, 1001, 500);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, SegmentEdge({1000, 0}, {1000, 1000}));
    EXPECT_NE(FindEdgeAtPoint(tree, 600, 500), nullptr);
    // A point 1 unit off an edge finds it and one 2 units off does not.
    EXPECT_EQ(FindEdgeAtPoint(tree, 1002, 500), nullptr);
    EXPECT_EQ(FindEdgeAtPoint(tree, 500, 500), nullptr);

    EXPECT_TRUE(EdgeQuadtreeRemove(tree, *found));
    // Removal matches by value, so a freshly made equal edge would be found if it were still
    // there. The edge is spelled out anew because found pointed to the one just removed.
    EXPECT_FALSE(EdgeQuadtreeRemove(tree, SegmentEdge({1000, 0}, {1000, 1000})));
    EXPECT_EQ(FindEdgeAtPoint(tree, 1001, 500), nullptr);

    lPOLY_EDGE_LIST list;
    EdgeQuadtreeToEdgeList(tree, list);
    // Two squares give eight edges, less the one removed.
    EXPECT_EQ(list.count, 7);
}

} // namespace
} // namespace kv
