/*
 * Runs polygon groups that cross themselves, retrace a side or enclose nothing through the repair
 * and normalising functions, and checks what comes out by group count, hole count and area. A
 * group holds its outline first in polys, with the holes chained behind it, and groups are chained
 * through next. Most tests run both repair modes, edge sense and splitting, since the two place
 * vertices differently near a crossing. Areas are therefore compared with an allowance, while
 * input that needs no repair is compared exactly.
 */
#include "geometry/polygon/group_repair.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "poly_test_shapes.hpp"

#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

// The edge-sense repair cuts a crossing off with an edge of a few units, so
// each crossing may cost some area.
constexpr double kCrossingAllowance = 50;

// Crosses itself at (500, 500): two triangles of 250,000 each.
lPOLY FigureEightPoly() {
    // The two diagonals cross where there is no vertex, so the repair has to find the point
    // itself. The lobes turn in opposite directions, so a signed area over the whole contour would
    // cancel to 0.
    return PointPoly({{0, 0}, {1000, 1000}, {1000, 0}, {0, 1000}});
}

lPOLYGROUP SquareWithHole(const lPOLY& hole) {
    lPOLYGROUP group(SquarePoly(0, 0, 1000));
    // The group takes over the new polygon; nothing here deletes it.
    group.AddHole(new lPOLY(hole));
    return group;
}

// Every group oriented, none meeting itself.
void ExpectCleanGroups(const lPOLYGROUP* head, const std::string& name) {
    // An empty list passes without a check, so callers test the count or the pointer as well.
    // Orientation 0 is required of the outline and 1 of the holes.
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        EXPECT_FALSE(GroupSelfIntersects(*g, 1)) << name;
        EXPECT_EQ(g->polys->ComputeOrientation(), 0) << name;
        for (const lPOLY* hole = g->polys->next; hole != nullptr; hole = hole->next) {
            EXPECT_EQ(hole->ComputeOrientation(), 1) << name;
        }
    }
}

// The expected values describe the whole output list: groups and holes are totals, and area is
// what remains after the holes are taken out.
struct GROUP_REPAIR_CASE {
    std::string name;
    lPOLYGROUP group;
    std::int32_t groups;
    std::int32_t holes;
    double area;
};

TEST(RepairSelfIntersectingGroup, GivesCleanGroupsOfTheSameArea) {
    // The areas can be followed by hand. The crossing hole removes its 200 by 200 inner half,
    // leaving 960000. The retraced side joins two squares of 1000 into 2000000. The figure-eight
    // hole has two lobes of 200 * 100 / 2 = 10000, which become two separate holes and leave
    // 980000.
    const std::vector<GROUP_REPAIR_CASE> cases = {
        {"figure eight", lPOLYGROUP(FigureEightPoly()), 2, 0, 500000},
        // The hole's right half lies outside the square: only a notch remains.
        {"hole crossing the outline", SquareWithHole(BoxPoly(800, 400, 1200, 600)), 1, 0,
         1e6 - 200 * 200},
        // The right square hangs on a side that the contour runs up and
        // straight back down.
        {"retraced side",
         lPOLYGROUP(PointPoly({{0, 0},
                               {1000, 0},
                               {2000, 0},
                               {2000, 1000},
                               {1000, 1000},
                               {1000, 0},
                               {1000, 1000},
                               {0, 1000}})),
         1, 0, 2e6},
        {"figure-eight hole inside",
         SquareWithHole(PointPoly({{200, 200}, {400, 400}, {400, 200}, {200, 400}})), 1, 2,
         1e6 - 2 * 10000},
    };
    for (const GROUP_REPAIR_CASE& c : cases) {
        for (const bool repair : {true, false}) {
            const std::string name = c.name + (repair ? " (edge sense)" : " (split)");
            // Kept to prove that the repair builds a new list and leaves its input unchanged.
            const lPOLYGROUP before(c.group);
            const GroupListPtr out = RepairSelfIntersectingGroup(c.group, repair, 10);
            EXPECT_TRUE(c.group == before) << name;
            EXPECT_EQ(CountPolyGroups(out.get()), c.groups) << name;
            EXPECT_EQ(HoleCountOf(out.get()), c.holes) << name;
            EXPECT_NEAR(PolyGroupListArea(out.get()), c.area, kCrossingAllowance) << name;
            ExpectCleanGroups(out.get(), name);
        }
    }
}

TEST(RepairSelfIntersectingGroup, FlatOutlineRepairsToNothing) {
    // Two vertices run out and straight back, enclosing no area. The result is a null list, not a
    // group without an outline, so callers must expect null from a repair.
    const lPOLYGROUP flat(PointPoly({{0, 0}, {1000, 0}}));
    for (const bool repair : {true, false}) {
        EXPECT_EQ(RepairSelfIntersectingGroup(flat, repair, 10), nullptr) << repair;
        GroupListPtr list(new lPOLYGROUP(flat));
        RepairPolyGroup(list, repair, 10);
        EXPECT_EQ(list, nullptr) << repair;
    }
}

TEST(RepairPolyGroup, ReplacesTheListByTheLobes) {
    for (const bool repair : {true, false}) {
        GroupListPtr list(new lPOLYGROUP(FigureEightPoly()));
        RepairPolyGroup(list, repair, 10);
        // Stops the test on a wrong count, since the loop below would pass on an empty list.
        ASSERT_EQ(CountPolyGroups(list.get()), 2) << repair;
        for (const lPOLYGROUP* g = list.get(); g != nullptr; g = g->next) {
            EXPECT_NEAR(PolyGroupArea(g), 250000, kCrossingAllowance) << repair;
            // Splitting at self-contacts keeps the crossing as a vertex.
            EXPECT_TRUE(repair || HasVertex(*g->polys, {500, 500}));
        }
    }
}

TEST(IsUnusableGroup, RefusesOutOfRangeAndFlatOutlines) {
    struct CASE {
        std::string name;
        // A maker, not a finished group, so that each case builds its own list when the loop
        // reaches it. The temporary pointer lives until the call that uses it has returned.
        std::function<GroupListPtr()> make;
        bool unusable;
    };
    // The wide box goes one unit past 1000000000, which is enough to be refused although its shape
    // is sound.
    const std::vector<CASE> cases = {
        {"square", [] { return GroupListPtr(new lPOLYGROUP(SquarePoly(0, 0, 100))); }, false},
        {"beyond the storable range",
         [] { return GroupListPtr(new lPOLYGROUP(BoxPoly(0, 0, 1000000001, 100))); }, true},
        {"flat two vertices",
         [] {
             return GroupListPtr(new lPOLYGROUP(PointPoly({{0, 0}, {100, 0}})));
         },
         true},
        {"no outline", [] { return GroupListPtr(new lPOLYGROUP); }, true},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(IsUnusableGroup(c.make().get()), c.unusable) << c.name;
    }
    EXPECT_TRUE(IsUnusableGroup(nullptr));
}

TEST(RemoveDuplicateHoles, KeepsTheFirstOfCoincidingHoles) {
    struct CASE {
        std::string name;
        std::vector<lPOLY> holes;
        // The order matters, because the remaining holes are compared one by one with this list.
        std::vector<std::int32_t> kept; // indices into holes
    };
    // With the tolerance of 5 used below, a copy shifted by 3 and -2 counts as the same hole, and
    // one shifted by 20 does not. The flat hole is dropped when there is another hole beside it,
    // but a lone hole is left alone even if it is flat.
    const lPOLY hole = SquarePoly(100, 100, 200);
    const lPOLY flat = PointPoly({{600, 600}, {700, 600}});
    const std::vector<CASE> cases = {
        {"two coincident", {hole, hole}, {0}},
        {"within the tolerance", {hole, SquarePoly(103, 98, 200)}, {0}},
        {"beyond the tolerance", {hole, SquarePoly(120, 100, 200)}, {0, 1}},
        {"apart", {hole, SquarePoly(500, 500, 100)}, {0, 1}},
        {"degenerate dropped", {flat, hole}, {1}},
        {"three, middle repeated", {hole, SquarePoly(500, 500, 100), hole}, {0, 1}},
        {"one hole untouched", {flat}, {0}},
    };
    for (const CASE& c : cases) {
        lPOLYGROUP group(SquarePoly(0, 0, 1000));
        // AddHole puts the new hole at the front, so adding them last to first makes the chain
        // follow the order of c.holes. Without this, the hole kept from a near pair would not be
        // the one at index 0.
        for (auto it = c.holes.rbegin(); it != c.holes.rend(); ++it) {
            group.AddHole(new lPOLY(*it));
        }
        RemoveDuplicateHoles(group, 5);
        // Comparing the stored words shows that a kept hole is the original one, not a blend of
        // the two that coincided.
        std::vector<std::vector<std::int32_t>> left;
        for (const lPOLY* p = group.polys->next; p != nullptr; p = p->next) {
            left.push_back(WordsOf(*p));
        }
        std::vector<std::vector<std::int32_t>> expected;
        for (const std::int32_t i : c.kept) {
            expected.push_back(WordsOf(c.holes[static_cast<std::size_t>(i)]));
        }
        EXPECT_EQ(left, expected) << c.name;
        EXPECT_EQ(WordsOf(*group.polys), WordsOf(SquarePoly(0, 0, 1000))) << c.name;
    }
}

TEST(NormalizePolyGroupList, LeavesCleanGroupsAndSplitsAFigureEight) {
    GroupListPtr clean = ListOf(GroupListPtr(new lPOLYGROUP(SquarePoly(0, 0, 100))),
                                GroupListPtr(new lPOLYGROUP(Annulus())));
    const GroupListPtr before = CopyPolyGroupList(clean.get());
    // Normalising also orients the groups, so the copy is oriented first; otherwise a difference
    // in direction alone could fail the comparison.
    OrientPolyGroupList(before.get(), 1);
    NormalizePolyGroupList(clean, NORMALIZE_OPTIONS{});
    ASSERT_EQ(CountPolyGroups(clean.get()), 2);
    // The two groups come out in reverse order: the first result matches the second input, and the
    // other way round.
    EXPECT_TRUE(*clean == *before->next);
    EXPECT_TRUE(*clean->next == *before);

    for (const bool repair : {true, false}) {
        GroupListPtr eight(new lPOLYGROUP(FigureEightPoly()));
        // Just the repair mode is varied; the other options keep their defaults.
        NORMALIZE_OPTIONS options;
        options.repair = repair;
        NormalizePolyGroupList(eight, options);
        ASSERT_EQ(CountPolyGroups(eight.get()), 2) << repair;
        for (const lPOLYGROUP* g = eight.get(); g != nullptr; g = g->next) {
            EXPECT_NEAR(PolyGroupArea(g), 250000, kCrossingAllowance) << repair;
        }
        ExpectCleanGroups(eight.get(), "normalised figure eight");
    }
}

TEST(NormalizeIfSelfIntersecting, FalseOnACleanListTrueOnAFigureEight) {
    GroupListPtr clean = ListOf(GroupListPtr(new lPOLYGROUP(SquarePoly(0, 0, 100))),
                                GroupListPtr(new lPOLYGROUP(SquarePoly(200, 0, 100))));
    const GroupListPtr before = CopyPolyGroupList(clean.get());
    // On a clean list the return is false and the groups stay in their order, unlike the reversal
    // seen with NormalizePolyGroupList.
    EXPECT_FALSE(NormalizeIfSelfIntersecting(clean, 10, false));
    EXPECT_TRUE(*clean == *before);
    EXPECT_TRUE(*clean->next == *before->next);

    // Either value of the flag must give the same two lobes with a total area of 500000.
    for (const bool keep : {true, false}) {
        GroupListPtr eight(new lPOLYGROUP(FigureEightPoly()));
        EXPECT_TRUE(NormalizeIfSelfIntersecting(eight, 10, keep)) << keep;
        EXPECT_EQ(CountPolyGroups(eight.get()), 2) << keep;
        EXPECT_NEAR(PolyGroupListArea(eight.get()), 500000, kCrossingAllowance) << keep;
    }
}

// A 13-unit figure-of-eight on the top edge of a box: the repair shrinks one
// of its loops to nothing, and no emptied piece may be left in the list.
TEST(NormalizeIfSelfIntersecting, LeavesNoEmptiedPiece) {
    // The outline is a box of 812 by 440. Its small loop crosses itself halfway between whole
    // units in both directions, so the exact crossing cannot be stored as an integer vertex and
    // rounding can flatten a lobe.
    GroupListPtr list(new lPOLYGROUP(PointPoly({{906417412, -896340292},
                                                {906416600, -896340292},
                                                {906416600, -896340732},
                                                {906416737, -896340732},
                                                {906416750, -896340745},
                                                {906416737, -896340745},
                                                {906416750, -896340732},
                                                {906417412, -896340732}})));
    EXPECT_TRUE(NormalizeIfSelfIntersecting(list, 10, false));
    ASSERT_NE(list, nullptr);
    for (const lPOLYGROUP* g = list.get(); g != nullptr; g = g->next) {
        // Checked before the degenerate test so that a group stripped of its outline is reported
        // as such.
        ASSERT_NE(g->polys, nullptr);
        EXPECT_FALSE(IsPolyGroupDegenerate(g));
    }
    ExpectCleanGroups(list.get(), "box with a small figure eight");
    // The allowance is the full 13 by 13 square around the small loop, so either lobe may be kept
    // or lost, but the box itself must survive.
    EXPECT_NEAR(PolyGroupListArea(list.get()), 812.0 * 440, 13.0 * 13);
}

} // namespace
} // namespace kv
