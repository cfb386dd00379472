#include "allocation_hooks.hpp"
#include "geometry/polygon/list_union.hpp"
#include "poly_test_shapes.hpp"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

namespace kv {
namespace {

// Boxes given as {x0, y0, x1, y1}, in that order.
GroupListPtr BoxList(const std::vector<std::vector<std::int32_t>>& boxes) {
    lPOLYGROUP* head = nullptr;
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        lPOLYGROUP* g = NewPolyGroup(new lPOLY(BoxPoly((*it)[0], (*it)[1], (*it)[2], (*it)[3])));
        g->next = head;
        head = g;
    }
    return GroupListPtr(head);
}

double OutlineArea(const lPOLYGROUP* head) {
    double area = 0;
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        for (const lPOLY* p = g->polys; p != nullptr; p = p->next) {
            area += (p == g->polys ? 1 : -1) * std::abs(p->SignedArea());
        }
    }
    return area;
}

std::vector<std::vector<std::int32_t>> Contents(const lPOLYGROUP* head) {
    std::vector<std::vector<std::int32_t>> out;
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        for (const lPOLY* p = g->polys; p != nullptr; p = p->next) {
            out.push_back(WordsOf(*p));
        }
        out.emplace_back();
    }
    return out;
}

struct UNION_CASE {
    std::string name;
    std::vector<std::vector<std::int32_t>> boxes;
    std::int32_t groups;
    double area;
};

TEST(ListUnion, SweepMergesWhatMeetsAndKeepsWhatOnlyTouches) {
    const std::vector<UNION_CASE> cases = {
        {"empty", {}, 0, 0},
        {"one", {{0, 0, 10, 10}}, 1, 100},
        {"five overlapping in a row",
         {{0, 0, 20, 20}, {10, 0, 30, 20}, {20, 0, 40, 20}, {30, 0, 50, 20}, {40, 0, 60, 20}},
         1,
         1200},
        {"five in a column sweep along x",
         {{0, 40, 20, 60}, {0, 0, 20, 20}, {0, 10, 20, 30}, {0, 30, 20, 50}, {0, 20, 20, 40}},
         1,
         1200},
        {"sharing part of an edge", {{0, 0, 10, 10}, {10, 5, 20, 25}}, 1, 300},
        {"touching at a corner", {{0, 0, 10, 10}, {10, 10, 20, 20}}, 2, 200},
        {"apart", {{0, 0, 10, 10}, {30, 0, 40, 10}, {0, 30, 10, 40}}, 3, 300},
        // The long bar comes last in the sweep order, yet joins the first two.
        {"joined by a later group", {{0, 0, 10, 10}, {40, 0, 50, 10}, {5, 5, 45, 8}}, 1, 290},
        {"inside another", {{0, 0, 100, 100}, {10, 10, 20, 20}}, 1, 10000},
    };
    for (const UNION_CASE& c : cases) {
        for (const bool partition : {false, true}) {
            GroupListPtr list = BoxList(c.boxes);
            EXPECT_EQ(UnionPolygonList(list, partition), c.groups) << c.name;
            EXPECT_EQ(CountPolyGroups(list.get()), c.groups) << c.name;
            EXPECT_DOUBLE_EQ(OutlineArea(list.get()), c.area) << c.name;
        }
    }
}

TEST(ListUnion, DegenerateGroupsAreDroppedBeforeCounting) {
    GroupListPtr list = BoxList({{0, 0, 10, 10}});
    auto* empty = new lPOLYGROUP();
    empty->next = list.release();
    list.reset(empty);
    EXPECT_EQ(UnionPolygonList(list, true), 1);
    EXPECT_EQ(CountPolyGroups(list.get()), 1);
}

TEST(ListUnion, HoleSurvivesAMergeOfItsOutline) {
    lPOLYGROUP* frame = new lPOLYGROUP(BoxPoly(0, 0, 100, 100));
    frame->AddHole(new lPOLY(BoxPoly(40, 40, 60, 60)));
    GroupListPtr list = BoxList({{90, 0, 150, 20}});
    frame->next = list.release();
    list.reset(frame);
    EXPECT_EQ(UnionPolygonList(list, false), 1);
    EXPECT_DOUBLE_EQ(OutlineArea(list.get()), 10000 - 400 + 50 * 20);
    ASSERT_NE(list->polys->next, nullptr);
    EXPECT_EQ(list->polys->next->next, nullptr);
}

// Each allocation of the sweep fails in turn; the sanitizer build reports
// any group left behind. The engine absorbs some failures itself.
TEST(ListUnion, SweepFailingAtEachAllocationLeavesTheListAsItWas) {
    bool failed = true;
    for (long n = 0; failed; ++n) {
        GroupListPtr list =
            BoxList({{0, 0, 20, 20}, {10, 0, 30, 20}, {100, 0, 120, 20}, {25, 5, 105, 10}});
        const auto before = Contents(list.get());
        bool threw = false;
        FailAllocationAfter(n);
        try {
            UnionPolygonList(list, false);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        failed = StopFailingAllocations();
        if (threw) {
            ASSERT_EQ(Contents(list.get()), before) << n;
        } else {
            EXPECT_EQ(CountPolyGroups(list.get()), 1) << n;
        }
    }
}

} // namespace
} // namespace kv
