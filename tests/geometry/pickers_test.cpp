/*
 * Checks the searches behind picking: where a segment first crosses a polygon, and which group in
 * a quadtree contains a point or lies closest to it. Squares on the diagonal make the expected
 * answers easy to work out by hand. The tree refers to records owned by the tests, so a record
 * must outlive its use there, and taking the groups out of the records passes on their ownership.
 */
#include "geometry/search/group_trees.hpp"
#include "geometry/search/pickers.hpp"
#include "poly_test_shapes.hpp"

#include <gtest/gtest.h>
#include <memory>

namespace kv {

namespace {

// A counter-clockwise square from (lo, lo) to (hi, hi), so two spans nest or lie apart just as
// their number ranges do.
lPOLYGROUP SpanGroup(std::int32_t lo, std::int32_t hi) {
    return lPOLYGROUP(WordPoly({lo, lo, hi, lo, hi, hi, lo, hi}));
}

TEST(FirstCrossing, EndPointsCountOnlyWithTheFlag) {
    const lPOLY square = WordPoly({0, 0, 100, 0, 100, 100, 0, 100});
    const EDGE_TREE tree(square);
    // From a point on the first edge in walk order across the top edge.
    const END_PTS across{{50, 0}, {50, 150}};
    // The segment starts on the bottom edge. Without the flag that touch is ignored and the
    // crossing with the top edge is found; with it the start point itself is the answer.
    EXPECT_EQ(FirstCrossingWithSegment(tree, across, false), (lPOINT{50, 100}));
    EXPECT_EQ(FirstCrossingWithSegment(tree, across, true), (lPOINT{50, 0}));
    // A later leaf through the start does not come first.
    EXPECT_EQ(FirstCrossingWithSegment(tree, {{0, 50}, {150, 50}}, true), (lPOINT{100, 50}));
    // A segment wholly inside touches no edge, so the flag makes no difference.
    EXPECT_EQ(FirstCrossingWithSegment(tree, {{10, 10}, {90, 60}}, true), kNoPoint);
    EXPECT_EQ(FirstCrossingWithSegment(EDGE_TREE(), across, true), kNoPoint);

    pkPOLY_D group(SpanGroup(0, 100));
    EXPECT_EQ(group.FirstCrossingWithSegment({50, 50}, {50, 150}), (lPOINT{50, 100}));
    EXPECT_EQ(group.FirstCrossingWithSegment({10, 10}, {90, 60}), kNoPoint);
    EXPECT_EQ(FirstCrossingOfPolygonWithSegment(square, {-50, 30}, {50, 30}), (lPOINT{0, 30}));
}

// Group 1 lies inside group 0 and group 2 stands apart from both, so a point can hit two groups,
// one or none.
class PickerTree : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [lo, hi] : {std::pair{0, 100}, std::pair{20, 80}, std::pair{200, 300}}) {
            records.push_back(std::make_unique<pkPOLY_D>(SpanGroup(lo, hi)));
        }
        tree.Reset({0, 0, 300, 300}, static_cast<std::int64_t>(records.size()));
        for (auto& r : records) {
            tree.InsertBoxed(r.get(), r->OutlinePoly()->box);
        }
    }

    // Declared before the tree so that it is destroyed after it; the tree's pointers stay valid to
    // the end.
    std::vector<std::unique_ptr<pkPOLY_D>> records;
    pkPOLY_D_QT tree;
};

TEST_F(PickerTree, MoveContainingTakesEveryContainingGroup) {
    CListE<pkPOLY_D*> moved;
    tree.MoveContaining(50, 50, moved);
    EXPECT_EQ(moved.count, 2);
    EXPECT_EQ(tree.FindContaining(50, 50), nullptr);
    EXPECT_EQ(tree.FindContaining(250, 250), records[2].get());
    EXPECT_TRUE(tree.Remove(records[2].get(), records[2]->OutlinePoly()->box));
    // A second removal finds nothing and says so by returning false.
    EXPECT_FALSE(tree.Remove(records[2].get(), records[2]->OutlinePoly()->box));
    EXPECT_EQ(tree.FindContaining(250, 250), nullptr);
}

TEST_F(PickerTree, FindContainingAndClosest) {
    EXPECT_EQ(tree.FindContaining(90, 90), records[0].get());
    std::uint32_t distance = 0;
    // The distance is measured to the boundary, also from inside. From (150, 250) the left side of
    // group 2 is 200 - 150 = 50 away; from (50, 50) the inner square wins with 30 against 50. An
    // empty tree gives a null pointer and the largest 32-bit distance.
    EXPECT_EQ(tree.Closest(150, 250, distance), records[2].get());
    EXPECT_EQ(distance, 50U);
    EXPECT_EQ(tree.Closest(50, 50, distance), records[1].get());
    EXPECT_EQ(distance, 30U);
    pkPOLY_D_QT empty;
    EXPECT_EQ(empty.Closest(0, 0, distance), nullptr);
    EXPECT_EQ(distance, 0xFFFFFFFFU);
}

TEST_F(PickerTree, TakeGroupCallbackHandsTheGroupsOver) {
    lPOLYGROUP* taken = nullptr;
    // The callback links the groups into this list, so it must be set before the visit. The
    // records then give up their groups, and head frees them.
    tree.targetList = &taken;
    tree.VisitAll(pkPOLY_D_QT::TakeGroupCallback);
    const GroupListPtr head(taken);
    EXPECT_EQ(CountPolyGroups(head.get()), 3);
    EXPECT_EQ(records[0]->group, nullptr);
}

// A point on the hole's edge still belongs to the group, while one inside the hole does not.
TEST(PickerHole, FindContainingOnAHoleBoundary) {
    lPOLYGROUP annulus = SpanGroup(0, 100);
    annulus.AddHole(NewWordPoly({40, 40, 60, 40, 60, 60, 40, 60}));
    pkPOLY_D record(annulus);
    pkPOLY_D_QT tree;
    tree.Reset(record.OutlinePoly()->box, 1);
    tree.InsertBoxed(&record, record.OutlinePoly()->box);
    EXPECT_EQ(tree.FindContaining(60, 50), &record);
    EXPECT_EQ(tree.FindContaining(50, 50), nullptr);
}

} // namespace

} // namespace kv
