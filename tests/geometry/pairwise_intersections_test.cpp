/*
 * Checks the operations that replace a list of polygon groups by its overlaps, and the scope
 * object that sets and restores the working state of an operation. The list tests build groups
 * from squares or boxes, pass the owning pointer to the operation, which changes it in place, and
 * read the result back as bounding boxes. Because the boxes are compared in list order, they fix
 * how results are linked as well as their shape. The scope tests change state that outlives a
 * test, so they put the hook and the options back at their end.
 */
#include "allocation_hooks.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "poly_test_shapes.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kv {
namespace {

// Its address is what matters: the scope tests compare it with the current hook to see whether
// that was kept, cleared or restored.
void CountingHook() {}

// Squares given as {x, y, size}, in that order.
GroupListPtr PairSquares(const std::vector<std::vector<std::int32_t>>& squares) {
    // Walking the input backwards and linking each group at the head leaves the list in input
    // order. release() has to hand the old list to g->next before reset(), which would otherwise
    // delete groups still linked behind g.
    GroupListPtr head;
    for (auto it = squares.rbegin(); it != squares.rend(); ++it) {
        lPOLYGROUP* g = NewPolyGroup(new lPOLY(SquarePoly((*it)[0], (*it)[1], (*it)[2])));
        g->next = head.release();
        head.reset(g);
    }
    return head;
}

// Reads the first polygon of each group, so a group without polygons must not reach it.
std::vector<lRECT> ListBoxes(const lPOLYGROUP* head) {
    std::vector<lRECT> boxes;
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        boxes.push_back(g->polys->box);
    }
    return boxes;
}

// Flattens the polygons, holes included, with -1 closing each group, so that a polygon moved from
// one group to its neighbour changes the result even if the words themselves stay the same.
std::vector<std::int32_t> FlatListWords(const lPOLYGROUP* head) {
    std::vector<std::int32_t> out;
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        for (const lPOLY* p = g->polys; p != nullptr; p = p->next) {
            out.insert(out.end(), p->words, p->words + p->used);
        }
        out.push_back(-1);
    }
    return out;
}

// With 0 as second argument the scope neither sets nor saves anything, so what is changed inside
// it must still be changed after it ends.
TEST(OperationScope, WithoutProgressTouchesNothing) {
    GRP_QT set(0u, true);
    SetOperationHook(CountingHook);
    SetOperationOptions(6);
    PROGRESS_REPORTER* const reporter = CurrentProgressReporter();
    {
        OperationScope scope(NullProgressText, 0);
        EXPECT_EQ(CurrentOperationHook(), CountingHook);
        EXPECT_EQ(OperationOptions(), 6u);
        EXPECT_EQ(CurrentProgressReporter(), reporter);
        SetOperationOptions(7);
        SetCurrentGrpQt(nullptr);
    }
    EXPECT_EQ(OperationOptions(), 7u);
    EXPECT_EQ(CurrentGrpQt(), nullptr);
    SetOperationHook(nullptr);
    SetOperationOptions(0);
}

TEST(OperationScope, WithProgressInstallsOneReporterAndRestoresTheWords) {
    GRP_QT set(0u, true);
    SetOperationHook(CountingHook);
    SetOperationOptions(6);
    PROGRESS_REPORTER* const before = CurrentProgressReporter();
    // Starting without a reporter is a precondition: the outer scope has to be the one that
    // installs it.
    ASSERT_EQ(before, nullptr);
    try {
        OperationScope outer(NullProgressText, 1);
        PROGRESS_REPORTER* const installed = CurrentProgressReporter();
        ASSERT_NE(installed, nullptr);
        EXPECT_EQ(installed->function, NullProgressText);
        EXPECT_EQ(CurrentOperationHook(), nullptr);
        EXPECT_EQ(OperationOptions(), 1u);
        {
            // The inner scope asks for another text function but keeps the reporter already
            // installed. It still saves the options and the current set, which is why 5 and the
            // null pointer are undone when it ends.
            OperationScope inner(DefaultProgressText, 1);
            EXPECT_EQ(CurrentProgressReporter(), installed);
            SetOperationOptions(5);
            SetCurrentGrpQt(nullptr);
        }
        EXPECT_EQ(OperationOptions(), 1u);
        EXPECT_EQ(CurrentGrpQt(), &set);
        // Cleared again so that the outer scope has something to restore, here while the exception
        // unwinds it.
        SetCurrentGrpQt(nullptr);
        throw std::runtime_error("abort");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(CurrentProgressReporter(), before);
    EXPECT_EQ(CurrentOperationHook(), CountingHook);
    EXPECT_EQ(OperationOptions(), 6u);
    EXPECT_EQ(CurrentGrpQt(), &set);
    // Starts at 99 so that a 0 must have come from the thread. This thread has 6 at that point,
    // which shows that the options are kept per thread.
    std::uint32_t elsewhere = 99;
    std::thread([&elsewhere] { elsewhere = OperationOptions(); }).join();
    EXPECT_EQ(elsewhere, 0u);
    SetOperationHook(nullptr);
    SetOperationOptions(0);
}

// The result comes out in reverse pair order. Its first box belongs to the last pair: x from 50 to
// 125 and y from 50 to 100 is what the second and third squares share.
TEST(PairwiseOverlaps, EachOverlappingPairOnceInListOrder) {
    GroupListPtr list = PairSquares({{0, 0, 100}, {50, 0, 100}, {25, 50, 100}});
    PairwiseOverlaps(list);
    // Pairs (0,1), (0,2), (1,2), each linked at the head.
    EXPECT_EQ(ListBoxes(list.get()),
              (std::vector<lRECT>{{50, 50, 125, 100}, {25, 50, 100, 100}, {50, 0, 100, 100}}));
}

// Fewer than two groups are left untouched, so a single square survives, whereas two groups that
// share no area leave an empty list.
TEST(PairwiseOverlaps, SmallAndDisjointLists) {
    struct CASE {
        const char* name;
        std::vector<std::vector<std::int32_t>> squares;
        std::vector<lRECT> expected;
    };
    const std::vector<CASE> cases = {
        {"empty", {}, {}},
        {"one group stays", {{0, 0, 10}}, {{0, 0, 10, 10}}},
        {"zero area overlaps nothing", {{0, 0, 0}, {0, 0, 10}}, {}},
        {"disjoint", {{0, 0, 10}, {20, 0, 10}}, {}},
        {"nested gives the inner", {{0, 0, 100}, {10, 10, 20}}, {{10, 10, 30, 30}}},
    };
    for (const CASE& c : cases) {
        GroupListPtr list = PairSquares(c.squares);
        PairwiseOverlaps(list);
        EXPECT_EQ(ListBoxes(list.get()), c.expected) << c.name;
    }
    // A group without polygons goes before the count: one group is left as it is.
    GroupListPtr list = PairSquares({{5, 5, 10}});
    auto* empty = new lPOLYGROUP();
    // The old list passes to the new group before reset() makes that group the head, so each group
    // keeps one owner.
    empty->next = list.release();
    list.reset(empty);
    PairwiseOverlaps(list);
    EXPECT_EQ(ListBoxes(list.get()), (std::vector<lRECT>{{5, 5, 15, 15}}));
}

// Lets the allocation after n successful ones fail, with n rising from 0 until a run gets through
// without a failure. Whichever allocation fails, the list must keep its former words; the run that
// gets through must give the three overlaps.
TEST(PairwiseOverlaps, AllocationFailureLeavesTheList) {
    bool failed = true;
    for (long n = 0; failed; ++n) {
        GroupListPtr list = PairSquares({{0, 0, 100}, {50, 0, 100}, {25, 50, 100}});
        const std::vector<std::int32_t> before = FlatListWords(list.get());
        bool threw = false;
        FailAllocationAfter(n);
        try {
            PairwiseOverlaps(list);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        // Failing has to be switched off before the checks, since FlatListWords allocates too.
        failed = StopFailingAllocations();
        if (threw) {
            ASSERT_EQ(FlatListWords(list.get()), before) << n;
        } else {
            EXPECT_EQ(CountPolyGroups(list.get()), 3) << n;
        }
    }
}

// Unlike PairwiseOverlaps, a list of one group becomes empty here, because it holds no pair.
TEST(ListIntersections, PairsInOneList) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::int32_t>> boxes;
        std::vector<lRECT> expected;
    };
    const Case cases[] = {
        {"overlapping", {{0, 0, 100, 100}, {50, 20, 150, 80}}, {{50, 20, 100, 80}}},
        {"disjoint", {{0, 0, 100, 100}, {200, 0, 300, 100}}, {}},
        {"single", {{0, 0, 100, 100}}, {}},
    };
    for (const Case& c : cases) {
        GroupListPtr list = BoxGroupList(c.boxes);
        IntersectPairsInList(list);
        EXPECT_EQ(ListBoxes(list.get()), c.expected) << c.name;
    }
}

TEST(ListIntersections, EachGroupClippedByOne) {
    GroupListPtr pads = BoxGroupList({{0, 0, 100, 100}, {200, 0, 300, 100}, {400, 0, 500, 100}});
    const GroupListPtr clip = BoxGroupList({{50, 50, 250, 500}});
    CombineEachGroupWith(pads, *clip);
    // The pad at 400 misses the clip and drops out; the other two come back in reverse order, the
    // one at 200 first.
    EXPECT_EQ(ListBoxes(pads.get()), (std::vector<lRECT>{{200, 50, 250, 100}, {50, 50, 100, 100}}));
    EXPECT_EQ(CountPolyGroups(clip.get()), 1);
}

TEST(ListIntersections, TwoLists) {
    GroupListPtr a = BoxGroupList({{0, 0, 100, 100}, {200, 0, 300, 100}, {1000, 0, 1100, 100}});
    const GroupListPtr b = BoxGroupList({{50, 50, 250, 150}, {-50, -50, 10, 10}});
    IntersectPolyGroupLists(a, b.get());
    // The first box of b cuts 50 by 50 from each of the first two pads, its second box cuts 10 by
    // 10 from the first pad, and the pad at 1000 meets nothing.
    EXPECT_NEAR(SignedAreaOfList(a.get()), 2500 + 2500 + 100, 0.5);
    EXPECT_EQ(CountPolyGroups(a.get()), 3);
}

TEST(ListIntersections, QuadTreeWalkVisitsChildrenFirstAndStops) {
    GroupListPtr list = BoxGroupList({{0, 0, 10, 10}, {0, 0, 1000, 1000}, {900, 900, 910, 910}});
    // The tree is given plain pointers to these records, so they must stay alive while it is
    // searched.
    std::vector<std::unique_ptr<GROUP_EDGE_TREES>> records;
    pkPOLY_D_QT tree;
    tree.Reset({0, 0, 1000, 1000}, 3);
    for (const lPOLYGROUP* g = list.get(); g != nullptr; g = g->next) {
        records.push_back(std::make_unique<GROUP_EDGE_TREES>(*g));
        tree.InsertBoxed(records.back().get(), g->polys->box);
    }
    std::vector<lRECT> met;
    const auto collect = [&] {
        met.push_back(tree.current->box);
        return false;
    };
    // Returning false keeps the walk going. The box at 900 lies outside the search area, and the
    // small box is met before the one that spans the whole tree.
    EXPECT_FALSE(FindInQuadTree(tree, tree.root.get(), {0, 0, 20, 20}, collect));
    EXPECT_EQ(met, (std::vector<lRECT>{{0, 0, 10, 10}, {0, 0, 1000, 1000}}));
    met.clear();
    // Returning true ends the walk and becomes its result; three boxes match here, so a count of 2
    // shows that the third was not visited.
    EXPECT_TRUE(FindInQuadTree(tree, tree.root.get(), {0, 0, 1000, 1000}, [&] {
        met.push_back(tree.current->box);
        return met.size() == 2;
    }));
    EXPECT_EQ(met.size(), 2U);
}

} // namespace
} // namespace kv
