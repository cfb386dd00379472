/*
 * Builds edge trees and a polygon lookup tree over small integer shapes and compares them with
 * values that can be worked out by hand. The edge-tree tests go from Root() through left and right
 * down to the leaves, whose boxes and edge indices show how the tree was put together. The last
 * two tests query PKPOLY_QT by point and by box.
 */
#include "geometry/search/edge_tree.hpp"
#include "geometry/search/pickers.hpp"
#include "poly_test_shapes.hpp"

#include <gtest/gtest.h>

namespace kv {

namespace {

int CountLeaves(const EDGE_TREE_NODE* node) {
    if (node == nullptr) {
        return 0;
    }
    return node->IsLeaf() ? 1 : CountLeaves(node->left.get()) + CountLeaves(node->right.get());
}

// A leaf counts as 0, so with two children under each inner node the result is one less than
// CountLeaves.
int CountInner(const EDGE_TREE_NODE* node) {
    if (node == nullptr || node->IsLeaf()) {
        return 0;
    }
    return 1 + CountInner(node->left.get()) + CountInner(node->right.get());
}

TEST(EdgeTree, TriangleHasThreeLeavesUnderTwoInnerNodes) {
    const lPOLY triangle = WordPoly({0, 0, 10, 0, 5, 8});
    const EDGE_TREE tree(triangle);
    ASSERT_NE(tree.Root(), nullptr);
    EXPECT_EQ(CountLeaves(tree.Root()), 3);
    EXPECT_EQ(CountInner(tree.Root()), 2);
    // An index is the word position of the edge's start, two words per point, hence 0, 2 and 4.
    // The first two edges pair up on the left; the closing edge stands alone on the right.
    const EDGE_TREE_NODE& first = *tree.Root()->left;
    EXPECT_EQ(first.left->edge.index, 0);
    EXPECT_EQ(first.right->edge.index, 2);
    EXPECT_EQ(tree.Root()->right->edge.index, 4);
    // The closing edge's box reaches back to the first vertex.
    EXPECT_EQ(tree.Root()->right->box, (lRECT{0, 0, 5, 8}));
    EXPECT_EQ(tree.Root()->box, (lRECT{0, 0, 10, 8}));
    EXPECT_EQ(tree.FirstBoundaryPoint(), (lPOINT{10, 0}));
}

TEST(EdgeTree, OpenPolylineAndPolygonsWithoutEdges) {
    // PF_OPEN leaves out the closing edge, so four vertices give three edges.
    const lPOLY open = WordPoly({0, 0, 10, 0, 10, 10, 0, 10}, PF_OPEN);
    const EDGE_TREE tree(open);
    EXPECT_EQ(CountLeaves(tree.Root()), 3);
    std::vector<std::int32_t> indices;
    tree.ForEachEdge(
        [&](const EDGE_TREE_NODE& leaf, std::intptr_t) { indices.push_back(leaf.edge.index); }, 0);
    EXPECT_EQ(indices, (std::vector<std::int32_t>{0, 2, 4}));

    EXPECT_EQ(EDGE_TREE(lPOLY{}).Root(), nullptr);
    EXPECT_EQ(EDGE_TREE(WordPoly({3, 4}, PF_OPEN)).Root(), nullptr);
    EXPECT_TRUE(EDGE_TREE(lPOLY{}).AllEdges(
        [](const lPOLY*, std::int32_t, std::intptr_t) { return false; }, 0));
}

TEST(EdgeTree, ArcLeafBoxIsItsChordBox) {
    // A half disc: the arc from (10, 0) over the top to (-10, 0), chord horizontal.
    const lPOLY half = WordPoly({ARC_MARK, 0, 0, 10, AF_ARC | AF_CCW, 10, 0, -10, 0});
    const EDGE_TREE tree(half);
    // The arc rises to y = 10 but the box stays flat at y = 0, so a leaf box does not bound the
    // curve itself.
    const EDGE_TREE_NODE* leaf = tree.Root()->left.get();
    ASSERT_TRUE(leaf->IsLeaf());
    EXPECT_EQ(leaf->box, (lRECT{-10, 0, 10, 0}));
}

TEST(EdgeTree, FindMatchingEdgeEitherWayWithinTheTolerance) {
    const lPOLY square = WordPoly({0, 0, 10, 0, 10, 10, 0, 10});
    const EDGE_TREE tree(square);
    lPOLY_EDGE edge{};
    // The bottom side run backwards with one end 1 unit off: tolerance 1 accepts it, 0 does not.
    edge.start = {10, 1};
    edge.end = {0, 0};
    EXPECT_TRUE(tree.FindMatchingEdge(1, edge));
    EXPECT_FALSE(tree.FindMatchingEdge(0, edge));
    edge.start = {5, 5};
    edge.end = {6, 6};
    EXPECT_FALSE(tree.FindMatchingEdge(3, edge));
}

TEST(EdgeTree, TranslateMovesEveryBox) {
    lPOLY square = WordPoly({0, 0, 10, 0, 10, 10, 0, 10});
    EDGE_TREE tree(square);
    square.Translate({5, -5});
    // The boxes are stored in the nodes, so the tree needs the same move as the polygon.
    TranslateEdgeTree(tree.Root(), {5, -5});
    EXPECT_EQ(tree.Root()->box, (lRECT{5, -5, 15, 5}));
    EXPECT_EQ(tree.Root()->left->left->box, (lRECT{5, -5, 15, -5}));
}

TEST(PkPolyQt, SmallestContainingAndFindContaining) {
    // The areas are 10000, 1600 and 1600. All three squares contain (40, 40), so the tie between
    // inner and twin decides the result.
    const lPOLY outer = WordPoly({0, 0, 100, 0, 100, 100, 0, 100});
    const lPOLY inner = WordPoly({20, 20, 60, 20, 60, 60, 20, 60});
    const lPOLY twin = WordPoly({30, 30, 70, 30, 70, 70, 30, 70});
    PKPOLY_QT tree;
    tree.FromPolyList({&outer, &inner, &twin});
    pkPOLY_PG* best = tree.SmallestContaining(40, 40);
    ASSERT_NE(best, nullptr);
    // Equal areas: the first offered stays.
    EXPECT_EQ(best->poly->box, inner.box);
    EXPECT_EQ(tree.SmallestContaining(90, 90)->poly->box, outer.box);
    EXPECT_EQ(tree.SmallestContaining(200, 200), nullptr);
    ASSERT_NE(tree.FindContaining(65, 65), nullptr);
    EXPECT_EQ(tree.FindContaining(-1, 50), nullptr);
    // The tree owns the copies.
    EXPECT_NE(best->poly, &inner);
}

TEST(PkPolyQt, AnyInBoxNeedsAFunction) {
    PKPOLY_QT tree;
    // The empty function throws even though the tree holds no polygon to call it on.
    EXPECT_THROW(tree.AnyInBox({0, 0, 1, 1}, {}), std::bad_function_call);
}

} // namespace

} // namespace kv
