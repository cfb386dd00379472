/*
 * Checks how an ordered list of paint and scratch levels is built, searched and flattened into one
 * set of groups. Paint levels carry odd numbers and scratch levels even ones, and order matters
 * because a scratch cuts only the paint pushed before it. Tests push squares of known size, then
 * compare level numbers, group counts and areas. Pushing empties the caller's pointer, and
 * combining leaves the levels without groups.
 */
#include "geometry/polygon/level_list.hpp"
#include "geometry/records/poly_lists.hpp"
#include "poly_test_shapes.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace kv {
namespace {

std::vector<std::uint32_t> LevelNumbers(const LEVEL_LIST& levels) {
    std::vector<std::uint32_t> numbers;
    for (const auto& set : levels.Levels()) {
        numbers.push_back(set->UserTag());
    }
    return numbers;
}

TEST(LevelList, PushedRunsBecomeNumberedLevels) {
    struct Case {
        const char* name;
        std::vector<bool> runs; // paint or scratch, one square each
        // A run of equal polarity shares one level, so three paints give just level 1, while each
        // change of polarity opens the next number.
        std::vector<std::uint32_t> levels;
    };
    const Case cases[] = {
        {"three paints", {true, true, true}, {1}},
        {"paint, scratch, paint", {true, false, true}, {1, 2, 3}},
        {"scratch first cuts nothing", {false, true, false}, {1, 2}},
    };
    for (const Case& c : cases) {
        LEVEL_LIST levels;
        std::int32_t x = 0;
        for (const bool paint : c.runs) {
            GroupListPtr square = BoxGroupList({{x, 0, x + 100, 100}});
            levels.PushLevel(square, paint);
            // Holds even for a leading scratch, which opens no level: the pointer is emptied all
            // the same.
            EXPECT_EQ(square, nullptr) << c.name;
            x += 50;
        }
        EXPECT_EQ(LevelNumbers(levels), c.levels) << c.name;
    }
}

TEST(LevelList, CombinePaintsAndCutsInOrder) {
    LEVEL_LIST levels;
    GroupListPtr paint = BoxGroupList({{0, 0, 100, 100}, {100, 0, 200, 100}});
    GroupListPtr scratch = BoxGroupList({{50, 25, 150, 75}});
    GroupListPtr refill = BoxGroupList({{90, 40, 110, 60}});
    levels.PushLevel(paint, true);
    levels.PushLevel(scratch, false);
    levels.PushLevel(refill, true);
    levels.NormalizeLevels();
    // Normalizing keeps the two abutting paint boxes as separate groups: 2 + 1 + 1.
    EXPECT_EQ(levels.GroupCount(), 4);
    EXPECT_EQ(levels.Box(), (lRECT{0, 0, 200, 100}));
    GRP_QT out(0U, true);
    levels.Combine(out);
    const GroupListPtr result(out.ReleaseGroups());
    // The scratch lies wholly inside the 200 by 100 paint and becomes a hole; the refill sits in
    // it as an island, hence two groups.
    EXPECT_EQ(CountPolyGroups(result.get()), 2);
    EXPECT_NEAR(SignedAreaOfList(result.get()), 20000 - 5000 + 400, 0.5);
    levels.RemoveEmptyLevels();
    EXPECT_EQ(levels.LevelCount(), 0);
}

TEST(LevelList, PolarityWalks) {
    LEVEL_LIST levels;
    for (const bool paint : {true, false, true, false}) {
        GroupListPtr square = BoxGroupList({{0, 0, 100, 100}});
        levels.PushLevel(square, paint);
    }
    const auto last = std::prev(levels.end());
    // The walk tests its starting level first: 4 is already opposite to 1, whereas 2 makes it step
    // back to 3.
    EXPECT_EQ((*levels.FirstOppositeBackward(last, 1))->UserTag(), 4U);
    EXPECT_EQ((*levels.FirstOppositeBackward(last, 2))->UserTag(), 3U);
    EXPECT_EQ(levels.FirstOppositeBackward(levels.begin(), 1), levels.end());
    EXPECT_EQ((*levels.FirstSameForward(std::next(levels.begin()), 1))->UserTag(), 3U);
    // Zero is even yet matches 3, so it is not judged by parity.
    EXPECT_TRUE(LEVEL_LIST::SamePolarity(0, 3));
    EXPECT_FALSE(LEVEL_LIST::SamePolarity(2, 3));
}

TEST(LevelList, AddedSetsFollowTheLevelsTheyMeet) {
    LEVEL_LIST levels;
    GroupListPtr paint = BoxGroupList({{0, 0, 100, 100}});
    GroupListPtr scratch = BoxGroupList({{40, 40, 60, 60}});
    levels.PushLevel(paint, true);
    levels.PushLevel(scratch, false);
    levels.useTrees = true;
    levels.BuildTrees();
    // One paint group fills the scratched hole, one lies apart.
    GRP_QT added(BoxGroupList({{45, 45, 55, 55}, {500, 500, 600, 600}}).release(), true);
    added.FlattenTree();
    GRP_QT numbered(5U, true);
    numbered.AddGroupList(added.ReleaseGroups());
    levels.AddSet(numbered);
    EXPECT_TRUE(numbered.IsEmpty());
    // The apart one joins the first paint level; the other opens level 5.
    EXPECT_EQ(LevelNumbers(levels), (std::vector<std::uint32_t>{1, 2, 5}));
    levels.FlattenTreesIfUsed();
    EXPECT_EQ(levels.Levels().front()->CountGroups(), 2);
    EXPECT_EQ(levels.Levels().back()->CountGroups(), 1);
}

TEST(LevelList, MarksClearedAndDegenerateGroupsDropped) {
    // The second group has just two points and encloses no area, so it must go.
    GroupListPtr list = ListOf(BoxGroupList({{0, 0, 100, 100}}), WordGroup({0, 0, 10, 0}));
    list->polys->flags |= PF_MARK;
    ClearMarksAndRemoveDegenerate(list);
    ASSERT_EQ(CountPolyGroups(list.get()), 1);
    EXPECT_EQ(list->polys->flags & PF_MARK, 0U);
}

} // namespace
} // namespace kv
