/*
 * Cuts polygon groups out of sets and lists and compares what is left by area, hole count and
 * group count. The simpler cases carry figures worked by hand, while the touching, random and
 * many-holed ones are compared with Clipper's result for the same input. Cutting a set uses up its
 * cutters and leaves the groups in a tree, so the tests flatten the tree before they walk the
 * groups, and measure or copy beforehand what they need later. Other tests check what remains
 * after a failed allocation, an error or an abort, and that cutting on workers gives the
 * one-thread result.
 */
#include "allocation_hooks.hpp"
#include "clipper_oracle.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/progress.hpp"
#include "foundation/threads/worker_indices.hpp"
#include "geometry/polygon/cut_outs.hpp"
#include "geometry/polygon/engine_error.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/search/edge_tree.hpp"
#include "poly_test_shapes.hpp"
#include "progress_texts.hpp"
#include "reporting_fixture.hpp"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace kv {
namespace {

using CutRect = std::array<std::int32_t, 4>;

// A box (x0, y0, x1, y1) with box holes.
struct CUT_BOX {
    CutRect outline;
    std::vector<CutRect> holes;
};

// The group comes back as a bare pointer that the caller must put into a list. Holes are added as
// given, without a check here that they lie inside the outline.
lPOLYGROUP* NewCutBoxGroup(const CUT_BOX& box) {
    auto* group =
        new lPOLYGROUP(BoxPoly(box.outline[0], box.outline[1], box.outline[2], box.outline[3]));
    for (const CutRect& h : box.holes) {
        group->AddHole(new lPOLY(BoxPoly(h[0], h[1], h[2], h[3])));
    }
    return group;
}

// The boxes as a list, in the order given.
GroupListPtr CutBoxList(const std::vector<CUT_BOX>& boxes) {
    GroupListPtr list;
    // Each group goes in front of the list, so the walk runs from the last box to the first: for
    // A, B the list is first B, then A, B.
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        lPOLYGROUP* g = NewCutBoxGroup(*it);
        // The list must let go of its old head before it takes the new one; a reset without the
        // release would free the groups that the new head links to.
        g->next = list.release();
        list.reset(g);
    }
    return list;
}

// The rectangle that most cases cut into: 500000 units of area.
const CUT_BOX kPlate{{0, 0, 1000, 500}, {}};
// The hole of 200 by 100 takes away 20000, so 480000 units of area are left.
const CUT_BOX kPlateWithHole{{0, 0, 1000, 500}, {{400, 200, 600, 300}}};

TEST(CutOuts, EachKindOfCutter) {
    struct Case {
        const char* name;
        std::vector<CUT_BOX> groups;
        std::vector<CUT_BOX> cutters;
        std::int32_t groupsLeft;
        std::int32_t holes;
        double area;
    };
    // The areas follow from the boxes. The cutter over the existing hole is 300 by 200, so it
    // replaces the 20000 hole by one of 60000 and leaves 440000. The slice is 200 wide and 500
    // high, which takes 100000 and leaves two groups. The cutter with a hole takes 40000 less
    // 10000, and its island counts as the second group.
    const std::vector<Case> cases = {
        {"far cutter is dropped", {kPlate}, {{{5000, 5000, 5100, 5100}, {}}}, 1, 0, 500000},
        {"cutter inside becomes a hole", {kPlate}, {{{100, 100, 200, 200}, {}}}, 1, 1, 490000},
        {"beside an existing hole: a second hole",
         {kPlateWithHole},
         {{{100, 100, 200, 200}, {}}},
         1,
         2,
         470000},
        {"covering an existing hole: one larger hole",
         {kPlateWithHole},
         {{{350, 150, 650, 350}, {}}},
         1,
         1,
         440000},
        {"crossing the outline bites", {kPlate}, {{{-100, -100, 100, 100}, {}}}, 1, 0, 490000},
        {"across the plate slices it", {kPlate}, {{{400, -100, 600, 600}, {}}}, 2, 0, 400000},
        // The cutter's hole is left as an island inside the plate's new hole.
        {"a cutter with a hole goes through the difference",
         {kPlate},
         {{{100, 100, 300, 300}, {{150, 150, 250, 250}}}},
         2,
         1,
         470000},
        {"covering one of two groups removes it",
         {kPlate, {{2000, 0, 2100, 100}, {}}},
         {{{1900, -10, 2200, 200}, {}}},
         1,
         0,
         500000},
        {"covering everything frees the remaining cutters",
         {kPlate},
         {{{-10, -10, 1010, 510}, {}}, {{100, 100, 200, 200}, {}}, {{5000, 0, 5010, 10}, {}}},
         0,
         0,
         0},
        {"a cutter inside an earlier bite is dropped",
         {kPlate},
         {{{-100, -100, 300, 300}, {}}, {{100, 100, 200, 200}, {}}},
         1,
         0,
         410000},
        {"two holes and a bite in one pass",
         {kPlate},
         {{{100, 100, 200, 200}, {}}, {{900, 400, 1100, 600}, {}}, {{300, 100, 400, 200}, {}}},
         1,
         2,
         470000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GRP_QT set(CutBoxList(c.groups).release(), true);
        GroupListPtr cutters = CutBoxList(c.cutters);
        CutPolygonsFromSet(set, cutters);
        // The list is passed by reference and must come back empty, also when a cutter was dropped
        // for being far away or when no group was left to cut.
        EXPECT_EQ(cutters, nullptr);
        // The cut leaves its set as the current one and no current probe, so later code sees this
        // state too.
        EXPECT_EQ(CurrentGrpQt(), &set);
        EXPECT_EQ(CurrentProbe(), nullptr);
        EXPECT_EQ(set.CountGroups(), c.groupsLeft);
        // After a cut the groups hang in the tree, so a missing root has to mean that nothing is
        // left, and nothing else.
        EXPECT_EQ(set.Root() == nullptr, c.groupsLeft == 0);
        // The count above works on the tree; the hole count and the area walk the linked list,
        // which needs the tree flattened first.
        set.FlattenTree();
        EXPECT_EQ(HoleCountOf(set.Groups()), c.holes);
        EXPECT_DOUBLE_EQ(PolyGroupListArea(set.Groups()), c.area);
    }
}

TEST(CutOuts, EmptyCutterListLeavesTheSetAsItWas) {
    GRP_QT set(CutBoxList({kPlate}).release(), true);
    GroupListPtr none;
    CutPolygonsFromSet(set, none);
    // With nothing to cut no tree is built, so the list can be read here without flattening.
    EXPECT_EQ(set.Root(), nullptr);
    ASSERT_NE(set.Groups(), nullptr);
    EXPECT_DOUBLE_EQ(PolyGroupArea(set.Groups()), 500000);
}

TEST(CutOuts, CutterInsideIsLinkedAsHoleWithoutBooleanPass) {
    GRP_QT set(CutBoxList({kPlate}).release(), true);
    GroupListPtr cutters = CutBoxList({{{100, 100, 200, 200}, {}}, {{300, 100, 400, 200}, {}}});
    // The Boolean difference makes new polygons; a hole linked as it is keeps its record.
    const lPOLY* first = cutters->polys;
    // These pointers are taken before the cut because the list is empty after it. They are
    // compared as addresses below, so a hole that was copied would fail even with equal corners.
    const lPOLY* second = cutters->next->polys;
    CutPolygonsFromSet(set, cutters);
    ASSERT_EQ(set.CountGroups(), 1);
    // The point (10, 10) lies in the plate but in neither cutter, so it still finds the group
    // after the cut.
    GRP_QT_ENTRY* entry = FindGroupContainingPoint(set.Root(), 10, 10);
    ASSERT_NE(entry, nullptr);
    std::vector<const lPOLY*> holes;
    for (const lPOLY* h = entry->Group()->polys->next; h != nullptr; h = h->next) {
        holes.push_back(h);
    }
    // The second cutter is expected ahead of the first, directly behind the outline.
    EXPECT_EQ(holes, (std::vector<const lPOLY*>{second, first}));
    // The trees were rebuilt with both holes: the holes are outside.
    EXPECT_TRUE(entry->trees.IsBuilt());
    EXPECT_FALSE(entry->trees.ContainsPoint(150, 150));
    EXPECT_FALSE(entry->trees.ContainsPoint(350, 150));
    // This point lies between the two holes, which end at x = 200 and begin at x = 300. It shows
    // that the trees still find the plate and do not just answer no.
    EXPECT_TRUE(entry->trees.ContainsPoint(250, 150));
}

// A plate whose lower side is a saw of many teeth, so that building its edge
// trees costs far more allocations than anything else in a cut.
GroupListPtr SawPlate() {
    // The words are x and y in turn. The loop goes along the lower side from (0, 0) to (100000,
    // 0), with every odd point raised to y = 10, and the four words added after it are the two
    // upper corners.
    std::vector<std::int32_t> words;
    for (std::int32_t i = 0; i <= 2000; ++i) {
        words.push_back(i * 50);
        words.push_back(i % 2 == 0 ? 0 : 10);
    }
    words.insert(words.end(), {100000, 1000, 0, 1000});
    return WordGroup(words);
}

// Heap allocations and pooled edge tree nodes: the work of building trees.
long TreeBuildingWork() {
    // Tree nodes come from a pool, so a count of heap allocations alone would miss much of the
    // work.
    return AllocationCount() + static_cast<long>(EdgeNodesMadeOnThisThread());
}

TEST(CutOuts, TwoHolesInOneGroupRebuildItsTreesOnce) {
    GRP_QT set(SawPlate().release(), true);
    // The first build of the tree is done before counting starts, so the count covers what the cut
    // itself adds.
    set.BuildTree();
    GRP_QT_ENTRY* entry = FindGroupContainingPoint(set.Root(), 50000, 500);
    ASSERT_NE(entry, nullptr);
    GroupListPtr cutters = CutBoxList({{{100, 100, 200, 200}, {}}, {{300, 100, 400, 200}, {}}});
    const long beforeCut = TreeBuildingWork();
    CutPolygonsFromSet(set, cutters);
    const long cut = TreeBuildingWork() - beforeCut;
    ASSERT_EQ(HoleCountOf(entry->Group()), 2);

    // The trees are freed first so that the build below does the whole work again, now with both
    // holes in the group. That gives the cost of one rebuild as the yardstick.
    entry->trees.Free();
    const long beforeBuild = TreeBuildingWork();
    entry->trees.Build();
    const long rebuild = TreeBuildingWork() - beforeBuild;
    // A small figure would make the ratio below meaningless, as the other work of a cut could then
    // outweigh a rebuild.
    ASSERT_GT(rebuild, 1000);
    EXPECT_GE(cut, rebuild);
    // One rebuild per hole would cost about twice the yardstick. If a rebuild counts 2000, the cut
    // must stay under 3000, where two rebuilds would come to 4000.
    EXPECT_LT(cut, rebuild + rebuild / 2);
}

// A plate 100000 wide and 1000 high whose lower side is a saw of 20000
// teeth 10 high: a group the size of a pour.
GroupListPtr PourSizedSawPlate() {
    std::vector<std::int32_t> words;
    // The points are 5 apart, so 20001 of them reach x = 100000, and the last has an even index
    // and lies at y = 0, below the upper right corner.
    for (std::int32_t i = 0; i <= 20000; ++i) {
        words.push_back(i * 5);
        words.push_back(i % 2 == 0 ? 0 : 10);
    }
    words.insert(words.end(), {100000, 1000, 0, 1000});
    return WordGroup(words);
}

TEST(CutOuts, APourSizedGroupTakesAllItsCuttersAtOnce) {
    GroupListPtr plate = PourSizedSawPlate();
    // The area is measured now because the set takes the plate over on the next line. The expected
    // result is worked out from this figure.
    const double plateArea = PolyGroupArea(plate.get());
    GRP_QT set(plate.release(), true);
    // Three bites of 10000, a slice through the whole plate (99500 over
    // teeth of mean height 5), a ring over the top edge that cuts 60000 and
    // leaves its hole's part of the plate an island, and a hole of 10000.
    GroupListPtr cutters = CutBoxList({{{10000, 900, 10100, 1100}, {}},
                                       {{20000, 900, 20100, 1100}, {}},
                                       {{60000, 900, 60100, 1100}, {}},
                                       {{50000, -100, 50100, 1100}, {}},
                                       {{30000, 800, 30400, 1200}, {{30100, 900, 30300, 1100}}},
                                       {{70000, 400, 70100, 500}, {}}});
    CutPolygonsFromSet(set, cutters);
    // The slice leaves a left and a right part, and the island in the ring is the third group. The
    // ring covers 400 by 200 of the plate less its 200 by 100 hole, which is 80000 - 20000 =
    // 60000.
    EXPECT_EQ(set.CountGroups(), 3);
    set.FlattenTree();
    EXPECT_EQ(HoleCountOf(set.Groups()), 1);
    EXPECT_DOUBLE_EQ(PolyGroupListArea(set.Groups()), plateArea - 30000 - 99500 - 60000 - 10000);
}

TEST(CutOuts, HoleWhoseGroupWasCutAwayFailsAndLeavesTheSetValid) {
    GRP_QT set(CutBoxList({kPlate}).release(), true);
    // The first cutter is set aside as a hole; the second, which overlaps it,
    // bites the plate around it.
    GroupListPtr cutters = CutBoxList({{{100, 100, 200, 200}, {}}, {{-100, -100, 300, 300}, {}}});
    // Once the second cutter has bitten off the corner up to (300, 300), no group is left around
    // the first one, so there is nothing to link it to as a hole.
    try {
        CutPolygonsFromSet(set, cutters);
        ADD_FAILURE() << "no error";
    } catch (const POLYGON_ENGINE_ERROR& e) {
        EXPECT_NE(e.Text().find("cut-out lies in no polygon; cutters must be united first"),
                  std::string::npos);
    }
    // The cutters are used up even when the cut throws, so a caller can't try again with the same
    // list.
    EXPECT_EQ(cutters, nullptr);
    EXPECT_EQ(set.CountGroups(), 1);
    set.FlattenTree();
    EXPECT_EQ(HoleCountOf(set.Groups()), 0);
    // The bite made before the error stays: 500000 less 300 by 300 is 410000. The cut is not
    // rolled back.
    EXPECT_DOUBLE_EQ(PolyGroupListArea(set.Groups()), 410000);
}

TEST(CutOuts, AllocationFailureAnywhereLeavesAValidSet) {
    // A hole, a bite and a cutter that swallows the plate's hole. After a
    // failure every group is still the set's, cut as far as the cut had come.
    const double cutArea = 480000 - 10000 - 2500 - 40000;
    // Each round lets one more allocation succeed than the round before, on fresh data, so the
    // failure moves through the whole cut. The loop ends with the first round in which nothing
    // failed.
    for (long n = 0;; ++n) {
        SCOPED_TRACE(n);
        GRP_QT set(CutBoxList({kPlateWithHole}).release(), true);
        GroupListPtr cutters = CutBoxList(
            {{{100, 100, 200, 200}, {}}, {{-100, -100, 50, 50}, {}}, {{350, 150, 650, 350}, {}}});
        // Failing is switched on after the set and the cutters are built, so that it strikes
        // inside the cut and not in the preparation.
        FailAllocationAfter(n);
        try {
            CutPolygonsFromSet(set, cutters);
        } catch (const std::bad_alloc&) {
        }
        // Failing must be off again before the tree is flattened and measured, and the answer
        // tells whether an allocation was refused in this round.
        const bool failed = StopFailingAllocations();
        set.FlattenTree();
        const double area = PolyGroupListArea(set.Groups());
        if (!failed) {
            // The last cutter covers 60000, but 20000 of that was already the plate's hole, so it
            // takes 40000. The full cut leaves 427500.
            EXPECT_DOUBLE_EQ(area, cutArea);
            break;
        }
        // A cut that stopped early has removed some part of what the full cut removes, so its area
        // lies between 427500 and the 480000 at the start.
        EXPECT_GE(area, cutArea);
        EXPECT_LE(area, 480000);
    }
}

TEST(CutOuts, CuttingACopyLeavesTheSourceUntouched) {
    GRP_QT source(CutBoxList({kPlate, {{2000, 0, 2100, 100}, {}}}).release(), true);
    // The tree is built before copying, so the copy is made from a set that already has one, and a
    // tree shared between the two would show up as a change in the source.
    source.BuildTree();
    GRP_QT copy(source);
    GroupListPtr cutters = CutBoxList({{{100, 100, 200, 200}, {}}, {{1900, -10, 2200, 200}, {}}});
    CutPolygonsFromSet(copy, cutters);
    // The second cutter covers the small group at x = 2000 and removes it from the copy, while the
    // first makes a hole in the plate. The source must keep both groups and its 510000.
    EXPECT_EQ(copy.CountGroups(), 1);
    EXPECT_EQ(source.CountGroups(), 2);
    source.FlattenTree();
    EXPECT_EQ(HoleCountOf(source.Groups()), 0);
    EXPECT_DOUBLE_EQ(PolyGroupListArea(source.Groups()), 510000);
}

TEST(CutOuts, SubtractFromPolygon) {
    struct Case {
        const char* name;
        std::vector<CUT_BOX> cutters;
        bool sliced;
        std::int32_t polygons;
        double area;
    };
    // In the first case the hole takes 10000 and the bite 50 by 50, so 480000 becomes 467500, and
    // the three polygons are the outline, the old hole and the new one. For the slicing case the
    // count and the area describe the group as it was, and the check is the comparison with its
    // copy.
    const std::vector<Case> cases = {
        {"holes stay in one group",
         {{{100, 100, 200, 200}, {}}, {{-100, -100, 50, 50}, {}}},
         false,
         3,
         467500},
        {"slicing raises", {{{450, -100, 500, 600}, {}}}, true, 2, 480000},
        {"covering leaves no polygons", {{{-1, -1, 1001, 501}, {}}}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lPOLYGROUP group = *CutBoxList({kPlateWithHole});
        // The tag is set before the copy is made, so the comparison after a refused cut covers it,
        // and the check at the end shows that a successful cut keeps it too.
        group.tag = 77 * 64;
        const lPOLYGROUP before(group);
        // The cutters are only lent here, unlike in a cut on a set. The copy serves to show that
        // they come back unchanged.
        const GroupListPtr cutters = CutBoxList(c.cutters);
        const GroupListPtr cuttersBefore = CopyPolyGroupList(cutters.get());
        if (c.sliced) {
            try {
                SubtractFromPolygon(group, cutters.get());
                ADD_FAILURE() << "no error";
            } catch (const QXT_EXCEPTION& e) {
                EXPECT_EQ(e.Text(), "Polygon is being cut");
            }
            // A cut that would leave two pieces has to be refused as a whole, since one group
            // can't hold both. The group must not be left half cut.
            EXPECT_TRUE(group == before);
        } else {
            SubtractFromPolygon(group, cutters.get());
            std::int32_t polygons = 0;
            for (const lPOLY* p = group.polys; p != nullptr; p = p->next) {
                ++polygons;
            }
            EXPECT_EQ(polygons, c.polygons);
            EXPECT_DOUBLE_EQ(PolyGroupArea(&group), c.area);
        }
        EXPECT_EQ(group.tag, 77 * 64);
        EXPECT_TRUE(*cutters == *cuttersBefore);
        // The comparison above starts from the first group, so the number of groups is checked as
        // well.
        EXPECT_EQ(CountPolyGroups(cutters.get()), CountPolyGroups(cuttersBefore.get()));
    }
}

TEST(CutOuts, SubtractUnitedListsUnitesOverlappingCutters) {
    struct Case {
        const char* name;
        std::vector<CUT_BOX> cutters;
        bool alreadyUnited;
        double area;
    };
    // The two plates have 510000 together. The box up to (300, 300) takes 90000 and contains the
    // first cutter, which therefore adds nothing. The third reaches into the small plate from
    // (2000, 70) to (2030, 100), which is 900. These overlapping cutters need uniting first; the
    // flag is set just where the cutters lie apart.
    const std::vector<Case> cases = {
        {"no cutters", {}, false, 510000},
        {"overlapping cutters united first",
         {{{100, 100, 200, 200}, {}}, {{-100, -100, 300, 300}, {}}, {{1970, 70, 2030, 130}, {}}},
         false,
         510000 - 90000 - 900},
        {"apart cutters taken as they are",
         {{{100, 100, 200, 200}, {}}, {{2050, -50, 2150, 50}, {}}},
         true,
         510000 - 10000 - 2500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupListPtr list = CutBoxList({kPlate, {{2000, 0, 2100, 100}, {}}});
        GroupListPtr cutters = CutBoxList(c.cutters);
        SubtractUnitedLists(list, cutters, c.alreadyUnited);
        EXPECT_EQ(cutters, nullptr);
        EXPECT_DOUBLE_EQ(PolyGroupListArea(list.get()), c.area);
    }
}

TEST(CutOuts, PolygonListsCoverSameArea) {
    struct Case {
        const char* name;
        std::vector<CUT_BOX> a;
        std::vector<CUT_BOX> b;
        bool same;
    };
    // In the case of overlapping pieces the two boxes add up to 14000 against 10000 for the
    // square, so comparing sums of areas would give the wrong answer.
    const std::vector<Case> cases = {
        {"square and two rectangles",
         {{{0, 0, 100, 100}, {}}},
         {{{0, 0, 50, 100}, {}}, {{50, 0, 100, 100}, {}}},
         true},
        {"boxes one unit apart", {{{0, 0, 100, 100}, {}}}, {{{0, 0, 101, 100}, {}}}, false},
        {"same box, one with a hole",
         {{{0, 0, 100, 100}, {}}},
         {{{0, 0, 100, 100}, {{40, 40, 60, 60}}}},
         false},
        {"overlapping pieces of one area",
         {{{0, 0, 100, 100}, {}}},
         {{{0, 0, 70, 100}, {}}, {{30, 0, 100, 100}, {}}},
         true},
        {"both empty", {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GroupListPtr a = CutBoxList(c.a);
        const GroupListPtr b = CutBoxList(c.b);
        const GroupListPtr aBefore = CopyPolyGroupList(a.get());
        EXPECT_EQ(PolygonListsCoverSameArea(a.get(), b.get()), c.same);
        // The answer must not depend on which list comes first. With the box and the holed box,
        // one order has nothing left over and the other has the hole's 400.
        EXPECT_EQ(PolygonListsCoverSameArea(b.get(), a.get()), c.same);
        EXPECT_EQ(CountPolyGroups(a.get()), CountPolyGroups(aBefore.get()));
    }
}

// Boxes and diamonds scattered over a square, united.
GroupListPtr CutScatter(std::mt19937& random, int count) {
    std::uniform_int_distribution<std::int32_t> place(0, 20000);
    std::uniform_int_distribution<std::int32_t> size(100, 3000);
    GroupListPtr list;
    for (int i = 0; i < count; ++i) {
        // The four numbers are drawn in separate statements, which fixes their order, so a seed
        // gives the same shapes on each run.
        const std::int32_t x = place(random);
        const std::int32_t y = place(random);
        const std::int32_t w = size(random);
        const std::int32_t h = size(random);
        // Every third shape is a diamond around (x, y) that reaches w to either side and h up and
        // down; the others are boxes with (x, y) as a corner.
        lPOLYGROUP* g =
            i % 3 == 2 ? NewPolyGroup(
                             new lPOLY(PointPoly({{x, y - h}, {x + w, y}, {x, y + h}, {x - w, y}})))
                       : NewPolyGroup(new lPOLY(BoxPoly(x, y, x + w, y + h)));
        g->next = list.release();
        list.reset(g);
    }
    // Uniting removes overlaps, so the sum of the group areas is the area covered, which the
    // comparison with the intersection relies on.
    UnionPolygonList(list, true);
    return list;
}

ClipperLib::Paths CutClipperPaths(const lPOLYGROUP* head) {
    ClipperLib::Paths paths;
    // Outlines and holes of all groups go into one set of paths, as Clipper takes no groups and
    // works out from the paths together what is filled.
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        const ClipperLib::Paths group = ClipperPaths(*g, 1.0);
        paths.insert(paths.end(), group.begin(), group.end());
    }
    return paths;
}

TEST(CutOuts, SubtractPolygonListLeavesAMinusItsIntersectionWithB) {
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        GroupListPtr a = CutScatter(random, 60);
        const GroupListPtr b = CutScatter(random, 40);
        // The area and the intersection are taken first because the subtraction changes the first
        // list in place.
        const double areaA = PolyGroupListArea(a.get());
        const double inter = ClipperArea(ClipperResult(
            CutClipperPaths(a.get()), CutClipperPaths(b.get()), ClipperLib::ctIntersection));
        // Slanted edges cross at points that must be rounded to whole units, which shifts the
        // edges a little. The error in area grows with their length, so the allowance is tied to
        // the perimeters.
        const double allowance =
            12.0 * (PolyGroupListPerimeter(a.get()) + PolyGroupListPerimeter(b.get()));
        SubtractPolygonList(a, b.get());
        EXPECT_NEAR(PolyGroupListArea(a.get()), areaA - inter, allowance);
        // Without an overlap the subtraction would have nothing to do and the check above would
        // prove little.
        EXPECT_GT(inter, 0.0);
    }
}

// Clipper's difference of the two lists: area and number of holes.
struct CUT_ORACLE {
    double area = 0;
    std::int32_t holes = 0;
};

CUT_ORACLE ClipperCut(const lPOLYGROUP* set, const lPOLYGROUP* cutters) {
    const ClipperLib::Paths out =
        ClipperResult(CutClipperPaths(set), CutClipperPaths(cutters), ClipperLib::ctDifference);
    CUT_ORACLE oracle;
    for (const ClipperLib::Path& p : out) {
        // Clipper gives holes a negative area, so the plain sum is the net area: a square of 10000
        // with a 20 by 20 hole adds up to 9600. The same direction of travel tells holes from
        // outlines on the next line.
        oracle.area += ClipperLib::Area(p);
        oracle.holes += ClipperLib::Orientation(p) ? 0 : 1;
    }
    return oracle;
}

// Cuts the cutters out of a set of the groups and compares with Clipper.
void ExpectCutMatchesClipper(GroupListPtr groups, GroupListPtr cutters) {
    // Clipper has to run first, because the set takes the groups and the cut uses up the cutters.
    const CUT_ORACLE oracle = ClipperCut(groups.get(), cutters.get());
    GRP_QT set(groups.release(), true);
    CutPolygonsFromSet(set, cutters);
    set.FlattenTree();
    EXPECT_DOUBLE_EQ(PolyGroupListArea(set.Groups()), oracle.area);
    EXPECT_EQ(HoleCountOf(set.Groups()), oracle.holes);
    // Contact along an edge could leave slivers without area, which neither the area nor the hole
    // count would reveal.
    for (const lPOLYGROUP* g = set.Groups(); g != nullptr; g = g->next) {
        EXPECT_FALSE(lPOLYGROUP::IsDegenerate(g));
    }
}

// The cases put edges and corners exactly on each other, from inside, from outside and at a hole.
// In the last one the groups are not united beforehand, so the cutter takes 10 by 10 from each
// side of the shared edge and 19800 is left.
TEST(CutOuts, CuttersTouchingTheSetMatchClipper) {
    struct Case {
        const char* name;
        std::vector<CUT_BOX> groups;
        std::vector<CUT_BOX> cutters;
    };
    const CUT_BOX square{{0, 0, 100, 100}, {}};
    const CUT_BOX squareWithHole{{0, 0, 100, 100}, {{40, 40, 60, 60}}};
    const std::vector<Case> cases = {
        {"shared corner and two edges", {square}, {{{0, 0, 10, 10}, {}}}},
        {"shared corner and two edges, the set with a hole",
         {squareWithHole},
         {{{0, 0, 10, 10}, {}}}},
        {"inside, no contact", {square}, {{{5, 5, 15, 15}, {}}}},
        {"the far corner", {square}, {{{90, 90, 100, 100}, {}}}},
        {"shared edge", {square}, {{{0, 20, 10, 30}, {}}}},
        {"shared edge across the set", {square}, {{{0, 20, 100, 30}, {}}}},
        {"outside, sharing a corner", {square}, {{{100, 100, 110, 110}, {}}}},
        {"outside, sharing an edge", {square}, {{{100, 20, 110, 30}, {}}}},
        {"the cut equal to the set", {square}, {square}},
        {"the cut equal to the set with a hole", {squareWithHole}, {square}},
        {"the cut covering the set", {square}, {{{-10, -10, 110, 110}, {}}}},
        {"the cut covering the set on three sides", {square}, {{{0, -10, 110, 110}, {}}}},
        {"touching a hole from inside it", {squareWithHole}, {{{40, 40, 50, 50}, {}}}},
        {"touching a hole from outside it", {squareWithHole}, {{{30, 40, 40, 60}, {}}}},
        {"touching a hole at a corner", {squareWithHole}, {{{30, 30, 40, 40}, {}}}},
        {"the cut equal to the hole", {squareWithHole}, {{{40, 40, 60, 60}, {}}}},
        {"two cutters on two corners", {square}, {{{0, 0, 10, 10}, {}}, {{90, 90, 100, 100}, {}}}},
        {"two groups sharing an edge, cut at it",
         {{{0, 0, 100, 100}, {}}, {{100, 0, 200, 100}, {}}},
         {{{90, 0, 110, 10}, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectCutMatchesClipper(CutBoxList(c.groups), CutBoxList(c.cutters));
    }
}

// A pour-like cutter with holes over small groups: most are settled from
// the trees, without the difference, and must come out as Clipper has them.
TEST(CutOuts, GroupsAgainstAHoledCutterMatchClipper) {
    const CUT_BOX pour{{0, 0, 1000, 1000},
                       {{100, 100, 200, 200}, {400, 400, 500, 500}, {700, 700, 800, 800}}};
    // What is left can be worked out by hand: the first group keeps its 3600, the third the hole's
    // 10000, the fourth the quarter that lies in the hole, 50 by 50, and the fifth all of its
    // 10000. The second and the last vanish, which makes 26100.
    const std::vector<CUT_BOX> groups = {
        {{120, 120, 180, 180}, {}}, // in a hole, apart
        {{300, 100, 350, 150}, {}}, // on the pour, cut away
        {{350, 350, 550, 550}, {}}, // on the pour around a hole: the hole is left
        {{650, 650, 750, 750}, {}}, // across a hole's edge
        {{1100, 0, 1200, 100}, {}}, // beside the pour
        {{0, 300, 50, 350}, {}},    // on the pour along its outline
    };
    ExpectCutMatchesClipper(CutBoxList(groups), CutBoxList({pour}));
}

// A holed group cut near none of its holes: the cut is made without them,
// and each comes back in the piece that holds it.
TEST(CutOuts, HolesFarFromTheCutterGoBackToTheirPieces) {
    const CUT_BOX plate{{0, 0, 1000, 500},
                        {{100, 100, 150, 150},
                         {200, 300, 250, 350},
                         {300, 100, 350, 150},
                         {650, 100, 700, 150},
                         {750, 300, 800, 350},
                         {850, 100, 900, 150}}};
    struct Case {
        const char* name;
        CUT_BOX cutter;
    };
    const std::vector<Case> cases = {
        {"across the plate", {{490, -10, 510, 510}, {}}},
        {"a bite out of its edge", {{480, -10, 520, 50}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectCutMatchesClipper(CutBoxList({plate}), CutBoxList({c.cutter}));
        // The comparison with Clipper sees just the total area and the number of holes, and both
        // would agree if a hole had gone to the wrong piece. The cut is therefore made again to
        // look at the pieces themselves.
        GRP_QT set(CutBoxList({plate}).release(), true);
        GroupListPtr cutters = CutBoxList({c.cutter});
        CutPolygonsFromSet(set, cutters);
        set.FlattenTree();
        for (const lPOLYGROUP* g = set.Groups(); g != nullptr; g = g->next) {
            for (const lPOLY* hole = g->polys->next; hole != nullptr; hole = hole->next) {
                // One corner is enough, as the holes keep well away from the cutters and so lie
                // wholly in one piece or the other.
                const lPOINT p = hole->PointOf(0);
                EXPECT_TRUE(g->polys->ContainsPoint(p.x, p.y));
            }
        }
    }
}

// Rectangles and half squares on a coarse grid, so that edges and corners
// coincide often; every crossing of their edges lies on the grid, so nothing
// is rounded and the areas compare exactly.
lPOLYGROUP* NewGridShape(std::mt19937& random) {
    std::uniform_int_distribution<std::int32_t> cell(0, 10);
    std::uniform_int_distribution<std::int32_t> span(1, 6);
    // Corners fall on multiples of 10 from 0 to 100 and sides are 10 to 60 long, so the shapes
    // crowd into a square of 160 and touch often.
    const std::int32_t x = cell(random) * 10;
    const std::int32_t y = cell(random) * 10;
    const std::int32_t w = span(random) * 10;
    const std::int32_t h = span(random) * 10;
    switch (random() % 6) {
    case 0:
        // Both legs are w long, so the slanted side runs at 45 degrees and meets the sides of
        // boxes at grid points. Unequal legs could bring in rounding and break the exact
        // comparison.
        return NewPolyGroup(new lPOLY(PointPoly({{x, y}, {x + w, y}, {x, y + w}})));
    case 1:
        return NewPolyGroup(new lPOLY(PointPoly({{x, y}, {x + w, y}, {x + w, y + w}})));
    default:
        return NewPolyGroup(new lPOLY(BoxPoly(x, y, x + w, y + h)));
    }
}

GroupListPtr GridShapes(std::mt19937& random, int count) {
    GroupListPtr list;
    for (int i = 0; i < count; ++i) {
        lPOLYGROUP* g = NewGridShape(random);
        g->next = list.release();
        list.reset(g);
    }
    // Random shapes may overlap, and cutters must be united before a cut.
    UnionPolygonList(list, true);
    return list;
}

TEST(CutOuts, RandomTouchingGridShapesMatchClipper) {
    std::mt19937 random(23);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        // The remainders by 4 and by 3 go through all twelve pairings of one to four shapes with
        // one to three cutters.
        GroupListPtr set = GridShapes(random, 1 + round % 4);
        GroupListPtr cutters = GridShapes(random, 1 + round % 3);
        ExpectCutMatchesClipper(std::move(set), std::move(cutters));
    }
}

// A comb of 20 teeth on a spine, 40 squares above it, and cutters that take
// the spine off (leaving the teeth as pieces) and lay a pour with 2000
// holes over the teeth and the squares: enough to cut on workers, group by
// group and piece by piece.
GroupListPtr CombAndSquares() {
    std::vector<lPOINT> comb = {{0, 0}, {97000, 0}};
    // The teeth are visited from right to left, along the top and back down to the spine at y =
    // 400. Each is 2000 wide with a gap of 3000, and the outer sides of the first and the last go
    // down to y = 0.
    for (std::int32_t k = 19; k >= 0; --k) {
        const std::int32_t x = k * 5000;
        comb.insert(comb.end(), {{x + 2000, k == 19 ? 0 : 400}, {x + 2000, 10000}, {x, 10000}});
        comb.push_back({x, k == 0 ? 0 : 400});
    }
    // The loop begins with (97000, 0) once more, so the copy from the starting list is taken out.
    comb.erase(comb.begin() + 1);
    GroupListPtr list(NewPolyGroup(new lPOLY(PointPoly(comb))));
    for (std::int32_t i = 0; i < 40; ++i) {
        lPOLYGROUP* square = NewCutBoxGroup({{i * 2500, 12000, i * 2500 + 500, 12500}, {}});
        square->next = list.release();
        list.reset(square);
    }
    return list;
}

GroupListPtr SpineAndPour() {
    CUT_BOX pour{{-1000, 5000, 101000, 15000}, {}};
    for (std::int32_t row = 0; row < 10; ++row) {
        for (std::int32_t column = 0; column < 200; ++column) {
            // The holes are 150 wide and 500 apart, the rows 1000 apart from y = 5250. The row at
            // y = 12250 passes through the squares, so each square keeps an island of 150 by 150.
            const std::int32_t x = column * 500;
            const std::int32_t y = 5250 + row * 1000;
            pour.holes.push_back({x, y, x + 150, y + 150});
        }
    }
    return CutBoxList({{{-100, -100, 100100, 500}, {}}, pour});
}

std::vector<std::vector<std::int32_t>> ListWords(const lPOLYGROUP* list) {
    std::vector<std::vector<std::int32_t>> words;
    for (const lPOLYGROUP* g = list; g != nullptr; g = g->next) {
        for (const lPOLY* p = g->polys; p != nullptr; p = p->next) {
            // Just the words in use are copied, polygon by polygon in list order, so two results
            // are equal only if their corners, their starting points and their order agree.
            words.emplace_back(p->words, p->words + p->used);
        }
    }
    return words;
}

TEST(CutOuts, CutOnWorkersEqualsTheCutOnOneThread) {
    const GroupListPtr set = CombAndSquares();
    const GroupListPtr cutters = SpineAndPour();
    const CUT_ORACLE oracle = ClipperCut(set.get(), cutters.get());
    GroupListPtr onWorkers = CopyPolyGroupList(set.get());
    SubtractPolygonList(onWorkers, cutters.get());
    GroupListPtr alone = CopyPolyGroupList(set.get());
    {
        // The scope must end with this block, so that it holds for this cut alone. The cut above
        // ran without it.
        const TAKING_INDICES_SCOPE oneThread;
        SubtractPolygonList(alone, cutters.get());
    }
    // Comparing the words is stricter than comparing areas: the order in which workers finish must
    // not show in the result.
    EXPECT_EQ(ListWords(onWorkers.get()), ListWords(alone.get()));
    EXPECT_DOUBLE_EQ(PolyGroupListArea(onWorkers.get()), oracle.area);
    EXPECT_EQ(HoleCountOf(onWorkers.get()), oracle.holes);
    // The twenty teeth, cut off the spine, and at least one island in each of the forty squares
    // already make 60.
    EXPECT_GE(CountPolyGroups(onWorkers.get()), 60);
}

using CutOutsAbort = ReportingTest;

// The user stops a cut that runs on workers: the groups cut so far keep their
// pieces and the rest stay whole, so the set covers no less than the cut
// would leave and no more than it held.
TEST_F(CutOutsAbort, AnAbortLeavesEveryGroupInTheSet) {
    GroupListPtr source = CombAndSquares();
    const GroupListPtr cutters = SpineAndPour();
    // Both bounds are measured before the set takes the source over.
    const double whole = PolyGroupListArea(source.get());
    const double cut = ClipperCut(source.get(), cutters.get()).area;
    PROGRESS_REPORTER reporter(RecordProgressText);
    // The abort is in place before the cut starts, so the cut meets it while running.
    platform.pump.abortKeys = 1;
    GRP_QT set(source.release(), true);
    // A cut on a set uses up its list, and the cutters here are constant, so it gets a copy.
    GroupListPtr copies = CopyPolyGroupList(cutters.get());
    EXPECT_THROW(CutPolygonsFromSet(set, copies), USER_CANCEL_EXCEPTION);
    set.FlattenTree();
    const double left = PolyGroupListArea(set.Groups());
    EXPECT_GE(left, cut);
    EXPECT_LE(left, whole);
    // The comb and the forty squares are 41 groups. Cutting can split them, but none vanishes
    // altogether, so a lower count would mean that a group was lost when the cut stopped.
    EXPECT_GE(CountPolyGroups(set.Groups()), 41);
}

} // namespace
} // namespace kv
