/*
 * Checks union, intersection and difference of polygon groups by area, corner count and exact
 * stored words. One helper builds a group from an outline and holes, the other flattens a result
 * list so that two runs can be compared. UnionTwoGroups writes its result into the first group
 * while IntersectGroups returns a separate list, so a check that needs the untouched group runs
 * before the union.
 */
#include "foundation/threads/worker_indices.hpp"
#include "geometry/polygon/crossing_tables.hpp"
#include "geometry/polygon/cut_outs.hpp"
#include "geometry/polygon/engine_error.hpp"
#include "geometry/polygon/poly_boolean.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "poly_test_shapes.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace kv {

namespace {

lPOLYGROUP Group(const lPOLY& outline, std::initializer_list<lPOLY> holes = {}) {
    lPOLYGROUP g(outline);
    for (const lPOLY& h : holes) {
        // The group is handed a heap copy, since the list's own polygons do not outlive the call.
        g.AddHole(new lPOLY(h));
    }
    return g;
}

TEST(PolyBoolean, SmokeOverlappingSquares) {
    lPOLYGROUP a = Group(BoxPoly(0, 0, 1000, 1000));
    const lPOLYGROUP b = Group(BoxPoly(500, 500, 1500, 1500));
    const GroupListPtr out = IntersectGroups(a, b);
    // The squares share 500 by 500, so the union covers 2000000 - 250000 = 1750000, with three
    // corners from each square and two crossings.
    EXPECT_NEAR(PolyGroupListArea(out.get()), 250000.0, 1.0);
    ASSERT_EQ(UnionTwoGroups(a, b), UNION_KIND::NewGroup);
    EXPECT_NEAR(PolyGroupArea(&a), 1750000.0, 1.0);
    EXPECT_EQ(a.polys->count, 8);
}

TEST(PolyBoolean, CircleTouchingBothSidesOfAHoleIsNotSwallowed) {
    // The circle fills the hole's width and touches its sides at two points
    // only: the groups stay apart and A keeps its hole.
    lPOLYGROUP a = Group(BoxPoly(0, 0, 8000, 8000), {BoxPoly(2000, 1000, 4000, 7000)});
    // The third argument is the diameter: a radius of 1000 about x = 3000 spans 2000 to 4000,
    // exactly the hole's width.
    const lPOLYGROUP b(lPOLY(3000, 3000, 2000));
    EXPECT_EQ(UnionTwoGroups(a, b), UNION_KIND::NoMerge);
    EXPECT_NEAR(PolyGroupArea(&a), 64e6 - 12e6, 1.0);
    const GroupListPtr out = IntersectGroups(a, b);
    EXPECT_NEAR(PolyGroupListArea(out.get()), 0.0, 1.0);
}

std::vector<std::vector<std::int32_t>> ListWords(const lPOLYGROUP* list) {
    std::vector<std::vector<std::int32_t>> words;
    for (const lPOLYGROUP* g = list; g != nullptr; g = g->next) {
        for (const lPOLY* p = g->polys; p != nullptr; p = p->next) {
            words.emplace_back(p->words, p->words + p->used);
        }
    }
    return words;
}

// A plate of 10000 holes, and a plate half over it with 2500 holes of its
// own, some crossing the first's: enough runs to be judged on workers, which
// must judge them as one thread does.
TEST(PolyBoolean, RunsJudgedOnWorkersAsOnOneThread) {
    lPOLYGROUP a(BoxPoly(0, 0, 100000, 100000));
    for (std::int32_t i = 0; i < 100; ++i) {
        for (std::int32_t j = 0; j < 100; ++j) {
            a.AddHole(
                new lPOLY(BoxPoly(i * 1000 + 100, j * 1000 + 100, i * 1000 + 400, j * 1000 + 400)));
        }
    }
    lPOLYGROUP b(BoxPoly(50050, -1000, 150000, 101000));
    for (std::int32_t i = 0; i < 50; ++i) {
        for (std::int32_t j = 0; j < 50; ++j) {
            // The first of these, 50300 to 50700 by 300 to 700, crosses the other plate's hole at
            // 50100 to 50400 by 100 to 400.
            b.AddHole(new lPOLY(
                BoxPoly(50300 + i * 2000, j * 2000 + 300, 50700 + i * 2000, j * 2000 + 700)));
        }
    }
    for (const bool difference : {false, true}) {
        SCOPED_TRACE(difference ? "difference" : "intersection");
        const auto operation = [&] {
            if (!difference) {
                return IntersectGroups(a, b);
            }
            // The subtraction rewrites its list, so it gets a copy and both runs start from the
            // same a.
            GroupListPtr list(new lPOLYGROUP(a));
            SubtractPolygonList(list, &b);
            return list;
        };
        GroupListPtr alone;
        {
            const TAKING_INDICES_SCOPE oneThread;
            alone = operation();
        }
        const GroupListPtr onWorkers = operation();
        EXPECT_EQ(ListWords(onWorkers.get()), ListWords(alone.get()));
        // Two empty results would also compare equal.
        EXPECT_GT(PolyGroupListArea(onWorkers.get()), 0.0);
    }
}

} // namespace

} // namespace kv
