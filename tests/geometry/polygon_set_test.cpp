/*
 * Checks GRP_QT, a set of polygon groups held first as a linked list and then, once built, as a
 * quadtree whose inner nodes keep the groups lying across their centre. Groups given as a released
 * list belong to the set from then on; building moves them out of the list and flattening moves
 * them back. The tests also cover searches by point and distance, copying while allocations fail,
 * uniting new groups with the set, removing near duplicates and taking entries out. An entry gets
 * edge trees when a search needs them, and some tests tell searched entries from the others by
 * that.
 */
#include "allocation_hooks.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/records/poly_lists.hpp"
#include "poly_test_shapes.hpp"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace kv {
namespace {

// Returns a loose group that the caller has to hand on to an owner: a set, a list pointer or the
// next field of another group.
lPOLYGROUP* NewSquareGroup(std::int32_t x, std::int32_t y, std::int32_t size) {
    return NewPolyGroup(new lPOLY(SquarePoly(x, y, size)));
}

// A list of squares given as {x, y, size}, in that order.
GroupListPtr SquareList(const std::vector<std::vector<std::int32_t>>& squares) {
    // Built from the back, since each group is linked in front of the chain; the head ends up as
    // the first square given.
    lPOLYGROUP* head = nullptr;
    for (auto it = squares.rbegin(); it != squares.rend(); ++it) {
        lPOLYGROUP* g = NewSquareGroup((*it)[0], (*it)[1], (*it)[2]);
        g->next = head;
        head = g;
    }
    return GroupListPtr(head);
}

std::vector<std::int32_t> OutlineMinX(const lPOLYGROUP* head) {
    std::vector<std::int32_t> xs;
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        xs.push_back(g->polys->box.minx);
    }
    return xs;
}

// Asks the set and not a chain, so it follows the tree once there is one; OutlineMinX reads just
// the list it is given.
std::vector<std::int32_t> WalkMinX(GRP_QT& set) {
    std::vector<std::int32_t> xs;
    set.ForEachGroup([&xs](lPOLYGROUP* g) { xs.push_back(g->polys->box.minx); });
    return xs;
}

TEST(PolygonSet, EmptySetHasNoTreeAndAnswersNothing) {
    GRP_QT set(7u, true);
    EXPECT_EQ(CurrentGrpQt(), &set);
    EXPECT_TRUE(set.IsEmpty());
    // Without groups there is nothing to build: the root stays null and depth still shows 7, the
    // number given to the constructor. The searches below therefore have to accept a null root.
    set.BuildTree();
    EXPECT_EQ(set.Root(), nullptr);
    EXPECT_EQ(set.depth, 7);
    EXPECT_EQ(FindGroupContainingPoint(set.Root(), 0, 0), nullptr);
    GRP_QT_ENTRY probe(nullptr, 1);
    const GRP_QT_CLOSEST closest = set.FindClosestGroup(probe);
    EXPECT_EQ(closest.entry, nullptr);
    // Finding nothing comes with the largest 32-bit distance, so it can never look nearer than a
    // real hit.
    EXPECT_EQ(closest.distance, 0xFFFFFFFFu);
    EXPECT_EQ(set.FindInteracting(nullptr, [](GRP_QT_ENTRY&) { return true; }), nullptr);
    EXPECT_EQ(set.UserTag(), 7u);
}

TEST(PolygonSet, DepthFollowsGroupCountAndStraddlingGroupsStayUp) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::int32_t>> squares;
        std::int32_t depth;
        std::int32_t inRoot;
    };
    // Two groups give depth 1 and both still sit in the root, so nothing is passed down to
    // children at that depth. With eight groups the joint box runs from 0 to 1000, and the square
    // from 490 to 510 covers its centre at 500; it fits no single quadrant and stays up.
    const std::vector<Case> cases = {
        {"one group", {{0, 0, 10}}, 0, 1},
        {"two groups", {{0, 0, 10}, {990, 990, 10}}, 1, 2},
        // Eight groups: depth 2; the one across the centre stays in the root.
        {"eight groups",
         {{0, 0, 10},
          {990, 990, 10},
          {0, 990, 10},
          {990, 0, 10},
          {490, 490, 20},
          {100, 100, 10},
          {800, 800, 10},
          {100, 800, 10}},
         2,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupListPtr list = SquareList(c.squares);
        GRP_QT set(list.release(), true);
        set.BuildTree();
        EXPECT_EQ(set.depth, c.depth);
        ASSERT_NE(set.Root(), nullptr);
        ASSERT_NE(set.Root()->entries, nullptr);
        EXPECT_EQ(static_cast<std::int32_t>(set.Root()->entries->entries.size()), c.inRoot);
        EXPECT_EQ(set.CountGroups(), static_cast<std::int32_t>(c.squares.size()));
        // The groups have moved into the tree, so the list is empty. A group is held in one place
        // or the other, which keeps counts right.
        EXPECT_EQ(set.Groups(), nullptr);
    }
}

TEST(PolygonSet, OppositeQuadrantsEndInDifferentChildren) {
    GroupListPtr list = SquareList({{0, 0, 10},
                                    {990, 990, 10},
                                    {0, 990, 10},
                                    {990, 0, 10},
                                    {100, 100, 10},
                                    {800, 800, 10},
                                    {100, 800, 10},
                                    {800, 100, 10}});
    GRP_QT set(list.release(), true);
    set.BuildTree();
    GRP_QT_NODE* root = set.Root();
    // The squares lie two to a quadrant and none crosses the centre at 500, so the root has no
    // entries of its own.
    ASSERT_NE(root->Child(0), nullptr);
    ASSERT_NE(root->Child(2), nullptr);
    EXPECT_EQ(CountTreeEntries(root->Child(0)), 2);
    EXPECT_EQ(CountTreeEntries(root->Child(2)), 2);
    EXPECT_EQ(root->entries, nullptr);
}

TEST(PolygonSet, ConstructorsAndFlatteningKeepTheirOrders) {
    GroupListPtr source = SquareList({{0, 0, 10}, {20, 0, 10}, {40, 0, 10}});
    // The cast picks the copying constructor, which keeps the order and leaves source the owner of
    // its chain. That is why the chain can be released to the second set further down, whose list
    // comes out reversed.
    GRP_QT copied(static_cast<const lPOLYGROUP*>(source.get()));
    EXPECT_EQ(OutlineMinX(copied.Groups()), (std::vector<std::int32_t>{0, 20, 40}));
    EXPECT_EQ(copied.GroupCount(), 3);
    GRP_QT taken(source.release(), true);
    EXPECT_EQ(OutlineMinX(taken.Groups()), (std::vector<std::int32_t>{40, 20, 0}));
    EXPECT_EQ(taken.BBox(), (lRECT{0, 0, 50, 10}));

    taken.BuildTree();
    // The walk has to be recorded before flattening, which takes the tree apart. The flattened
    // list runs in the opposite direction, hence the reversal before comparing.
    std::vector<std::int32_t> walk = WalkMinX(taken);
    taken.FlattenTree();
    std::vector<std::int32_t> flat = OutlineMinX(taken.Groups());
    std::reverse(walk.begin(), walk.end());
    EXPECT_EQ(flat, walk);
    EXPECT_EQ(taken.GroupCount(), 3);
}

TEST(PolygonSet, EmptinessAndWalkPreferences) {
    GRP_QT degenerate(0u, true);
    lPOLYGROUP* flat = NewPolyGroup(NewWordPoly({0, 0, 10, 0}));
    degenerate.AddGroup(flat);
    // Two points enclose no area, so the set counts as empty although it holds a group.
    EXPECT_TRUE(degenerate.IsEmpty());

    GroupListPtr list = SquareList({{0, 0, 10}, {20, 0, 10}});
    GRP_QT set(list.release(), true);
    set.BuildTree();
    // Added after the build, this group waits in the list. ForEachGroupCall then visits the list
    // alone and ForEachGroup the tree alone, so neither walk sees all three groups.
    set.AddGroup(NewSquareGroup(100, 0, 10));
    std::vector<std::int32_t> call;
    set.ForEachGroupCall([&call](lPOLYGROUP* g) { call.push_back(g->polys->box.minx); });
    EXPECT_EQ(call, (std::vector<std::int32_t>{100}));
    EXPECT_EQ(WalkMinX(set).size(), 2u);
}

TEST(PolygonSet, PointFindsDeepestGroupAndHolesAreOutside) {
    // A frame with a hole, a square inside the hole, and three far squares to
    // give the tree depth.
    lPOLYGROUP* frame = new lPOLYGROUP(SquarePoly(0, 0, 600));
    frame->AddHole(new lPOLY(SquarePoly(100, 100, 200)));
    GroupListPtr list = SquareList(
        {{150, 150, 100}, {5000, 5000, 10}, {5000, 0, 10}, {0, 5000, 10}, {2500, 2500, 10}});
    frame->next = list.release();
    GRP_QT set(frame, true);
    set.BuildTree();
    // (200, 200) is within the box of the frame but in its hole, so the inner square answers. At
    // (120, 120) nothing does: the point is in the hole too, but short of the inner square, which
    // begins at 150.
    const GRP_QT_ENTRY* inner = FindGroupContainingPoint(set.Root(), 200, 200);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->box, (lRECT{150, 150, 250, 250}));
    EXPECT_EQ(FindGroupContainingPoint(set.Root(), 120, 120), nullptr);
    const GRP_QT_ENTRY* outer = FindGroupContainingPoint(set.Root(), 50, 50);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->box, (lRECT{0, 0, 600, 600}));
}

TEST(PolygonSet, CopyAnswersLikeItsSourceAndIsIndependent) {
    GroupListPtr list = SquareList({{0, 0, 10}, {100, 100, 10}, {200, 0, 10}});
    GRP_QT source(list.release(), true);
    source.BuildTree();
    GRP_QT copy(source);
    EXPECT_EQ(WalkMinX(copy), WalkMinX(source));
    ASSERT_NE(FindGroupContainingPoint(copy.Root(), 105, 105), nullptr);
    // Releases the groups of the copy first. Had the two sets shared any groups or edge trees, the
    // count and the search on the source would now run into freed memory.
    copy.Clear(true);
    EXPECT_EQ(source.CountGroups(), 3);
    EXPECT_NE(FindGroupContainingPoint(source.Root(), 105, 105), nullptr);
}

// Every word of every group in walk order, and which entries have trees.
std::vector<std::int32_t> SetContents(GRP_QT& set, bool withTrees = true) {
    // The 1 or 0 per entry makes a difference in edge trees visible even where all coordinates
    // agree. It is left out for comparing sets whose trees are not expected to be built alike.
    std::vector<std::int32_t> out;
    ForEachTreeEntry(set.Root(), [&out, withTrees](GRP_QT_ENTRY& entry) {
        if (withTrees) {
            out.push_back(entry.trees.IsBuilt() ? 1 : 0);
        }
        for (const lPOLY* p = entry.Group()->polys; p != nullptr; p = p->next) {
            out.insert(out.end(), p->words, p->words + p->used);
        }
    });
    for (const lPOLYGROUP* g = set.Groups(); g != nullptr; g = g->next) {
        out.insert(out.end(), g->polys->words, g->polys->words + g->polys->used);
    }
    return out;
}

// Each allocation of the copy fails in turn; the sanitizer build reports any
// group left behind by a partial copy.
TEST(PolygonSet, CopyFailingAtEachAllocationLeavesSourceAsItWas) {
    for (const bool indexed : {false, true}) {
        GroupListPtr list = SquareList(
            {{0, 0, 10}, {100, 100, 10}, {200, 0, 10}, {0, 200, 10}, {90, 90, 40}, {205, 5, 2}});
        GRP_QT source(list.release(), true);
        if (indexed) {
            source.IndexList();
        } else {
            source.BuildTree();
        }
        // The search gives at least one entry its edge trees, so that a copy of the built tree has
        // to reproduce these as well as the groups.
        ASSERT_NE(FindGroupContainingPoint(source.Root(), 105, 105), nullptr);
        const std::vector<std::int32_t> before = SetContents(source);
        bool failed = true;
        // Each round lets more allocations through before the failure. The loop ends at the first
        // n for which the whole copy succeeds, so the number of allocations need not be known
        // here.
        for (long n = 0; failed; ++n) {
            bool threw = false;
            FailAllocationAfter(n);
            try {
                GRP_QT copy(source);
                // Switched off before anything else allocates: the comparison below fills vectors,
                // and with the failure still pending these could throw in place of the copy.
                failed = StopFailingAllocations();
                // An indexed copy builds its trees on demand again.
                EXPECT_EQ(SetContents(copy, !indexed), SetContents(source, !indexed)) << n;
            } catch (const std::bad_alloc&) {
                // No destructor runs for an object whose constructor has thrown, so whatever the
                // copy had built by then must be released by the constructor or by its members.
                threw = true;
                failed = StopFailingAllocations();
            }
            // A failure has to reach the caller as bad_alloc. A copy that swallowed it would be
            // incomplete without anyone knowing.
            EXPECT_EQ(threw, failed) << "indexed " << indexed << ", failure " << n;
            ASSERT_EQ(SetContents(source), before) << "indexed " << indexed << ", failure " << n;
        }
    }
}

TEST(PolygonSet, ClosestGroup) {
    GroupListPtr list = SquareList({{0, 0, 10}, {100, 0, 10}, {0, 300, 10}});
    GRP_QT set(list.release(), true);
    set.BuildTree();
    lPOLYGROUP near(SquarePoly(130, 0, 10));
    GRP_QT_ENTRY probe(&near, 1);
    const GRP_QT_CLOSEST found = set.FindClosestGroup(probe);
    ASSERT_NE(found.entry, nullptr);
    EXPECT_EQ(found.entry->box.minx, 100);
    // The nearest square ends at x = 110 and the probe begins at 130. The square at the origin
    // would be 120 away.
    EXPECT_EQ(found.distance, 20u);

    lPOLYGROUP overlapping(SquarePoly(5, 5, 10));
    GRP_QT_ENTRY touching(&overlapping, 1);
    const GRP_QT_CLOSEST zero = set.FindClosestGroup(touching);
    ASSERT_NE(zero.entry, nullptr);
    // The boxes 5 to 15 and 0 to 10 overlap, and an overlap counts as distance 0, not as a
    // negative gap.
    EXPECT_EQ(zero.distance, 0u);
    EXPECT_EQ(zero.entry->box.minx, 0);
}

TEST(PolygonSet, AddGroupsUnitedCases) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::int32_t>> added;
        std::int32_t groups;
        double area;
        bool holeLeft;
    };
    // The set: the frame 0..600 with the hole 100..300, and a square far away.
    const std::vector<Case> cases = {
        {"apart and overlapping each other: appended, not united",
         {{1000, 0, 100}, {1050, 0, 100}},
         4,
         360000 - 40000 + 100 + 20000,
         true},
        {"inside the frame: dropped", {{400, 400, 50}}, 2, 360000 - 40000 + 100, true},
        {"covering the hole: united, hole gone", {{50, 50, 300}}, 2, 360000 + 100, false},
        {"covering the frame: its hole filled", {{-50, -50, 700}}, 2, 490000 + 100, false},
        {"bridging the frame and the square: both taken into one",
         {{500, 500, 4505}},
         1,
         360000 - 40000 + 4505.0 * 4505 - 100 * 100 + 100 - 25,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lPOLYGROUP* frame = new lPOLYGROUP(SquarePoly(0, 0, 600));
        frame->AddHole(new lPOLY(SquarePoly(100, 100, 200)));
        frame->next = NewSquareGroup(5000, 5000, 10);
        GRP_QT set(frame, true);
        GroupListPtr added = SquareList(c.added);
        AddGroupsUnited(set, added);
        // The list pointer is left empty, so the caller has nothing more to free, even where the
        // new group was dropped.
        EXPECT_EQ(added, nullptr);
        EXPECT_EQ(set.CountGroups(), c.groups);
        std::vector<lPOLYGROUP*> all;
        set.ForEachGroup([&all](lPOLYGROUP* g) { all.push_back(g); });
        double area = 0;
        bool hole = false;
        for (lPOLYGROUP* g : all) {
            for (const lPOLY* p = g->polys; p != nullptr; p = p->next) {
                // The first polygon of a group is its outline and the others are holes. Absolute
                // values keep the sum independent of the way each one winds.
                area += (p == g->polys ? 1 : -1) * std::abs(p->SignedArea());
                hole = hole || p != g->polys;
            }
            EXPECT_EQ(g->polys->flags & PF_SET_INTERACTS, 0u);
        }
        // The set starts with 360000 - 40000 + 100. The bridging square runs from 500 to 5005, so
        // it overlaps the frame by 100 by 100 and the far square by 5 by 5, which are taken off
        // once. In the first case the two new squares overlap each other and still count in full,
        // 20000, because new groups are not united among themselves there.
        EXPECT_DOUBLE_EQ(area, c.area);
        EXPECT_EQ(hole, c.holeLeft);
    }
}

// A pour with a 5 by 4 grid of holes (more than the pair union sets aside)
// and a square beside it; the new groups cross its edge (two of them
// overlapping), fill one hole, cut into another, sit in a hole's corner and
// join the square; in the second case a ring crosses its edge too. The
// same area, groups and holes as the union of the whole list.
TEST(PolygonSet, AddGroupsUnitedToHoledPourMatchesWholeListUnion) {
    const auto pour = [] {
        lPOLYGROUP* g = new lPOLYGROUP(SquarePoly(0, 0, 2000));
        // Five columns 350 apart and four rows 450 apart, with holes of 200 by 200, leave the pour
        // 4000000 - 20 * 40000 = 3200000.
        for (std::int32_t i = 0; i < 20; ++i) {
            g->AddHole(new lPOLY(SquarePoly(100 + 350 * (i % 5), 100 + 450 * (i / 5), 200)));
        }
        ReorientPolyGroup(*g, 1);
        g->next = NewSquareGroup(3000, 0, 100);
        return GroupListPtr(g);
    };
    const auto added = [](bool ring) {
        GroupListPtr list = SquareList({{1900, 500, 300},
                                        {1950, 700, 400},
                                        {80, 80, 240},
                                        {250, 150, 300},
                                        {800, 1000, 50},
                                        {1990, 0, 20},
                                        {2950, 20, 80}});
        if (ring) {
            GroupListPtr holed(NewSquareGroup(1900, 1300, 400));
            holed->AddHole(new lPOLY(SquarePoly(2050, 1400, 200)));
            ReorientPolyGroup(*holed, 1);
            LinkChainInFront(list, std::move(holed));
        }
        return list;
    };
    const auto holes = [](const lPOLYGROUP* head) {
        std::int32_t n = 0;
        for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
            for (const lPOLY* h = g->polys->next; h != nullptr; h = h->next) {
                ++n;
            }
        }
        return n;
    };
    for (const bool ring : {false, true}) {
        SCOPED_TRACE(ring ? "with a ring" : "hole-free");
        GRP_QT set(pour().release(), true);
        GroupListPtr list = added(ring);
        AddGroupsUnited(set, list);
        // Brings the groups back into the list, because the counts and areas below read Groups().
        set.FlattenTree();
        GroupListPtr whole = pour();
        LinkChainInFront(whole, added(ring));
        UnionPolygonList(whole, true);
        EXPECT_EQ(CountPolyGroups(set.Groups()), 2);
        EXPECT_EQ(CountPolyGroups(whole.get()), 2);
        // The square of side 240 at (80, 80) covers the hole at (100, 100) completely, which
        // leaves 19; the ring brings in one hole of its own.
        EXPECT_EQ(holes(set.Groups()), ring ? 20 : 19);
        EXPECT_EQ(holes(whole.get()), ring ? 20 : 19);
        // The start is 3200000 + 10000. Added are 180000 beyond the right edge, 40000 for the
        // filled hole, 15000 and 2500 taken from two other holes, 200 at the lower right corner
        // and 4000 beside the far square, together 3451700. The ring adds 300 * 400 - 40000 =
        // 80000 outside the pour.
        EXPECT_DOUBLE_EQ(PolyGroupListArea(set.Groups()), ring ? 3531700 : 3451700);
        EXPECT_DOUBLE_EQ(PolyGroupListArea(whole.get()), ring ? 3531700 : 3451700);
    }
}

TEST(PolygonSet, AddGroupsUnitedIntoEmptySetAdoptsListAsIs) {
    GRP_QT set(0u, true);
    GroupListPtr added = SquareList({{0, 0, 100}, {50, 0, 100}});
    AddGroupsUnited(set, added);
    EXPECT_EQ(set.CountGroups(), 2);
    // The order of the list is kept here, while the constructor that takes a list reverses it. An
    // area of 20000 shows that the 50 by 100 overlap still counts twice.
    EXPECT_EQ(OutlineMinX(set.Groups()), (std::vector<std::int32_t>{0, 50}));
    EXPECT_DOUBLE_EQ(PolyGroupListArea(set.Groups()), 20000);
}

TEST(PolygonSet, RemoveCoincidentGroupsKeepsTheLastOfEachCluster) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::int32_t>> squares;
        std::size_t kept;
    };
    const std::vector<Case> cases = {
        {"identical pair", {{0, 0, 100}, {0, 0, 100}}, 1},
        {"three identical", {{0, 0, 100}, {0, 0, 100}, {0, 0, 100}}, 1},
        {"shifted within 30", {{0, 0, 100}, {20, 0, 100}}, 1},
        {"shifted beyond 30", {{0, 0, 100}, {50, 0, 100}}, 2},
        {"far inside", {{0, 0, 100}, {40, 40, 20}}, 2},
        {"disjoint", {{0, 0, 100}, {300, 0, 100}}, 2},
    };
    for (const bool indexed : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (indexed ? ", indexed list" : ""));
            GroupListPtr list = SquareList(c.squares);
            GRP_QT set(list.release(), true);
            if (indexed) {
                set.IndexList();
            } else {
                set.BuildTree();
            }
            // Recorded before the removal, to know which entry the walk reached last. In the pair
            // shifted by 20 the survivor's minx, 0 or 20, shows which of the two stayed; identical
            // squares could not show it.
            const std::vector<std::int32_t> before = WalkMinX(set);
            // Constructing a set makes it the current one, as the test of the empty set shows. The
            // removal must leave the current set as it found it, whatever it builds on the way.
            GRP_QT* const current = CurrentGrpQt();
            set.RemoveCoincidentGroups();
            EXPECT_EQ(CurrentGrpQt(), current);
            const std::vector<std::int32_t> after = WalkMinX(set);
            // Asserted and not just expected, because back() on an empty vector is undefined.
            ASSERT_EQ(after.size(), c.kept);
            EXPECT_EQ(set.CountGroups(), static_cast<std::int32_t>(c.kept));
            // Removal goes in walk order, so the last entry of a cluster stays.
            EXPECT_EQ(after.back(), before.back());
        }
    }
}

// Four corner squares, one across the centre, and one more in the first
// square's corner so that the tree has depth 2.
GroupListPtr CornerSquares() {
    return SquareList({{0, 0, 10},
                       {990, 990, 10},
                       {0, 990, 10},
                       {990, 0, 10},
                       {490, 490, 20},
                       {100, 100, 10},
                       {800, 800, 10},
                       {100, 800, 10}});
}

TEST(PolygonSet, PopTreeEntryTakesEntriesInWalkOrderAndPrunes) {
    GRP_QT set(CornerSquares().release(), true);
    set.BuildTree();
    // The search gives edge trees to the centre square alone, which the loop below uses to check
    // that they leave the tree together with their group.
    ASSERT_NE(FindGroupContainingPoint(set.Root(), 495, 495), nullptr);
    const std::vector<std::int32_t> walk = WalkMinX(set);
    std::vector<std::int32_t> popped;
    GroupListPtr taken;
    GRP_QT_ENTRY out;
    while (PopTreeEntry(set.Root(), out)) {
        popped.push_back(out.box.minx);
        EXPECT_EQ(out.trees.spare, 0);
        // The trees travel with the group: only the searched one had them.
        EXPECT_EQ(out.trees.IsBuilt(), out.box.minx == 490) << out.box.minx;
        // The group is detached before Free so that it lives on in the taken list, and out holds
        // nothing by the time the next call fills it.
        lPOLYGROUP* group = std::exchange(out.trees.group, nullptr);
        out.trees.Free();
        group->next = taken.release();
        taken.reset(group);
    }
    EXPECT_EQ(popped, walk);
    EXPECT_EQ(CountPolyGroups(taken.get()), 8);
    // The root node outlives its last entry: its entry list and its children are gone, but the
    // node itself can still be asked.
    EXPECT_EQ(set.Root()->entries, nullptr);
    EXPECT_EQ(set.Root()->children, nullptr);
    EXPECT_TRUE(set.IsTreeEmpty());
    EXPECT_FALSE(PopTreeEntry(nullptr, out));
}

TEST(PolygonSet, RemoveTreeEntriesIfAsksOnlyEntriesInTheBox) {
    GRP_QT set(CornerSquares().release(), true);
    set.BuildTree();
    // The lower left quarter: two squares there, and the centre square's box
    // meets it too.
    const lRECT box{0, 0, 495, 495};
    std::vector<std::int32_t> asked;
    RemoveTreeEntriesIf(
        set.Root(),
        [&asked](GRP_QT_ENTRY& entry) {
            asked.push_back(entry.box.minx);
            if (entry.box.minx == 490) {
                // Returning false keeps the entry. Returning true drops it from the tree, and by
                // then the callback must have dealt with the group, as the code below does by
                // freeing it.
                return false;
            }
            lPOLYGROUP* group = std::exchange(entry.trees.group, nullptr);
            // FreePolyGroupList works on a chain, so the group is cut off from any successor first
            // and goes alone.
            group->next = nullptr;
            FreePolyGroupList(group);
            return true;
        },
        &box);
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::int32_t>{0, 100, 490}));
    std::vector<std::int32_t> left = WalkMinX(set);
    std::sort(left.begin(), left.end());
    // The 0 and 100 that remain are the two upper left squares, which start at y = 990 and 800 and
    // so lie outside the box.
    EXPECT_EQ(left, (std::vector<std::int32_t>{0, 100, 490, 800, 990, 990}));
    EXPECT_EQ(set.CountGroups(), 6);
    // The emptied quadrant is gone; the centre square kept the root's list.
    int children = 0;
    for (int q = 0; q < 4; ++q) {
        children += set.Root()->Child(q) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(children, 3);
    ASSERT_NE(set.Root()->entries, nullptr);
    EXPECT_EQ(set.Root()->entries->entries.size(), 1u);
}

} // namespace
} // namespace kv
