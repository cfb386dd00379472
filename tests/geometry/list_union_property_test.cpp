// Whole-list union against its own two strategies and a balanced
// Boost.Geometry union, on random lists of touching and overlapping shapes;
// holes cut open and lists subtracted on its results.
#include "boost_polygons.hpp"
#include "geometry/polygon/cut_outs.hpp"
#include "geometry/polygon/hole_cutting.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/poly_boolean.hpp"
#include "geometry/records/poly_lists.hpp"
#include "geometry/records/polygon_text.hpp"
#include "poly_test_shapes.hpp"
#include "polygon_checks.hpp"
#include "shape_maker.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace kv {

namespace {

// Shapes on a coarse grid, so that edges often coincide or run along each
// other, and apart by 0 or more than 12 units; about half the plane is
// covered, so clusters of many groups form.
GroupListPtr RandomShapeList(SHAPE_MAKER& maker, std::int32_t n) {
    const auto cells = static_cast<std::int32_t>(std::lround(3.0 * std::sqrt(n)));
    GroupListPtr list;
    for (std::int32_t i = 0; i < n; ++i) {
        maker.ox = maker.Pick(0, cells) * maker.unit * 4;
        maker.oy = maker.Pick(0, cells) * maker.unit * 4;
        auto* g = new lPOLYGROUP(maker.Shape(true));
        g->next = list.release();
        list.reset(g);
    }
    return list;
}

BMulti BoostUnionOf(const lPOLYGROUP* head) {
    std::vector<BMulti> parts;
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        parts.push_back(ToBoost(*g));
    }
    return BalancedUnion(std::move(parts));
}

// Groups of a united list may touch at points but share no area and no
// stretch of boundary: the union of any two of them merges nothing.
void ExpectApart(const lPOLYGROUP* head, const std::string& what) {
    for (const lPOLYGROUP* a = head; a != nullptr; a = a->next) {
        for (const lPOLYGROUP* b = a->next; b != nullptr; b = b->next) {
            if (a->polys->box.IsDisjoint(b->polys->box)) {
                continue;
            }
            lPOLYGROUP copy(*a);
            EXPECT_EQ(UnionTwoGroups(copy, *b), UNION_KIND::NoMerge) << what;
        }
    }
}

// A point well inside an input group lies inside the union.
void ExpectCovered(const lPOLYGROUP* input, const lPOLYGROUP* united, const std::string& what) {
    for (const lPOLYGROUP* g = input; g != nullptr; g = g->next) {
        const lPOINT p = InteriorPointOfPolyGroup(*g);
        if (g->ContainsPoint(p.x, p.y) && g->DistanceToBoundary(p.x, p.y) > 12U) {
            EXPECT_TRUE(PolyGroupListContainsPoint(united, p)) << what << " " << p.x << "," << p.y;
        }
    }
}

TEST(ListUnionProperty, SweepPartitionBoostAndSubtractionAgree) {
    SHAPE_MAKER maker{std::mt19937(8128)};
    maker.unit = 1000;
    for (const std::int32_t n : {10, 25, 60, 150, 400, 1000, 3000}) {
        const GroupListPtr input = RandomShapeList(maker, n);
        const std::string what = "n " + std::to_string(n);
        GroupListPtr swept = CopyPolyGroupList(input.get());
        GroupListPtr partitioned = CopyPolyGroupList(input.get());
        UnionPolygonList(swept, false);
        UnionPolygonList(partitioned, true);

        const double allowance =
            1e-6 * PolyGroupListArea(input.get()) + 12.0 * PolyGroupListPerimeter(input.get());
        const double area = PolyGroupListArea(partitioned.get());
        EXPECT_EQ(CountPolyGroups(swept.get()), CountPolyGroups(partitioned.get())) << what;
        EXPECT_NEAR(PolyGroupListArea(swept.get()), area, allowance) << what;
        ExpectWellFormed(partitioned.get(), what);
        ExpectApart(partitioned.get(), what);
        ExpectCovered(input.get(), partitioned.get(), what);

        GroupListPtr opened = CopyPolyGroupList(partitioned.get());
        CutInHoles(opened, 10);
        for (const lPOLYGROUP* g = opened.get(); g != nullptr; g = g->next) {
            EXPECT_EQ(g->polys->next, nullptr) << what;
        }
        EXPECT_NEAR(PolyGroupListArea(opened.get()), area, allowance) << what;

        // Boost's union of thousands of rings takes minutes under the
        // sanitizers; the smaller lists cover the same shapes.
        if (n > 1000) {
            continue;
        }
        const double chords = 2.0 * Sagitta(maker.unit * 8.0) * PolyGroupListPerimeter(input.get());
        EXPECT_NEAR(area, bg::area(BoostUnionOf(input.get())), allowance + chords) << what;

        // A minus B is A less the area A and B share: |A| + |B| - |A u B|.
        GroupListPtr cutters = RandomShapeList(maker, n / 2);
        UnionPolygonList(cutters, true);
        GroupListPtr both = CopyPolyGroupList(partitioned.get());
        LinkChainInFront(both, CopyPolyGroupList(cutters.get()));
        UnionPolygonList(both, true);
        const double shared =
            area + PolyGroupListArea(cutters.get()) - PolyGroupListArea(both.get());
        GroupListPtr difference = CopyPolyGroupList(partitioned.get());
        SubtractPolygonList(difference, cutters.get());
        EXPECT_NEAR(PolyGroupListArea(difference.get()), area - shared,
                    allowance + 12.0 * PolyGroupListPerimeter(cutters.get()))
            << what;
    }
}

// A box 3 to 50 units a side and a triangle along one of its diagonals,
// a unit or two off it, reaching past the box: they share the diagonal or a
// sliver beside it; both turned by the same random quarter turns.
struct TINY_PAIR {
    lPOLYGROUP box;
    lPOLYGROUP triangle;
};

TINY_PAIR RandomTinyPair(std::mt19937& random, lPOINT at) {
    const auto pick = [&random](std::int32_t lo, std::int32_t hi) {
        return std::uniform_int_distribution<std::int32_t>(lo, hi)(random);
    };
    const std::int32_t w = pick(3, 50);
    const std::int32_t h = pick(3, 50);
    const bool rising = pick(0, 1) == 0;
    const lPOINT from{at.x, rising ? at.y : at.y + h};
    const lPOINT to{at.x + w, rising ? at.y + h : at.y};
    const lPOINT a{from.x - pick(0, 10) + pick(-2, 2), from.y + pick(-2, 2)};
    const lPOINT b{to.x + pick(0, 40), to.y + (rising ? 1 : -1) * pick(0, 40) + pick(-2, 2)};
    const lPOINT c{pick(std::min(a.x, b.x), std::max(a.x, b.x)),
                   pick(std::min(a.y, b.y), std::max(a.y, b.y))};
    TINY_PAIR pair{lPOLYGROUP(BoxPoly(at.x, at.y, at.x + w, at.y + h)),
                   lPOLYGROUP(PointPoly({a, b, c}))};
    const int turns = pick(0, 3);
    RotatePolyGroupQuarterTurns(pair.box, turns);
    RotatePolyGroupQuarterTurns(pair.triangle, turns);
    return pair;
}

// Every pair unites or is kept as it is, never failing, and the union's
// area is Boost's within the engine's reach of a unit or two along the
// boundary; a list of such pairs among large shapes unites whole.
TEST(ListUnionProperty, TinyPairsWithSharedDiagonalsAndSliversUnite) {
    std::mt19937 random(3301);
    for (int i = 0; i < 2000; ++i) {
        const TINY_PAIR pair = RandomTinyPair(random, {1078192 + i, -93589 - 3 * i});
        if (lPOLYGROUP::IsDegenerate(&pair.triangle) || PolyGroupArea(&pair.triangle) < 1.0) {
            continue;
        }
        const std::string what = "pair " + std::to_string(i);
        GROUP_EDGE_TREES a(pair.box);
        GROUP_EDGE_TREES b(pair.triangle);
        UNION_RESULT united;
        ASSERT_NO_THROW(united = UniteOrContain(a, b)) << what;
        double area = PolyGroupArea(&pair.box) + PolyGroupArea(&pair.triangle);
        if (united.kind == UNION_KIND::NewGroup) {
            area = PolyGroupArea(united.group->group);
        } else if (united.kind != UNION_KIND::NoMerge) {
            area = PolyGroupArea(united.kind == UNION_KIND::OperandA ? &pair.box : &pair.triangle);
        }
        const double expected = bg::area(BoostUnion(ToBoost(pair.box), ToBoost(pair.triangle)));
        const double reach =
            2.0 * (PolyGroupPerimeter(&pair.box) + PolyGroupPerimeter(&pair.triangle));
        if (united.kind != UNION_KIND::NoMerge) {
            EXPECT_NEAR(area, expected, reach) << what;
        }
    }

    SHAPE_MAKER maker{std::mt19937(77)};
    maker.unit = 1000;
    GroupListPtr list = RandomShapeList(maker, 60);
    for (int i = 0; i < 40; ++i) {
        const TINY_PAIR pair = RandomTinyPair(random, {maker.Pick(0, 20000), maker.Pick(0, 20000)});
        LinkChainInFront(list, GroupListPtr(new lPOLYGROUP(pair.box)));
        LinkChainInFront(list, GroupListPtr(new lPOLYGROUP(pair.triangle)));
    }
    RemoveDegenerateGroups(list);
    for (const bool partition : {false, true}) {
        GroupListPtr united = CopyPolyGroupList(list.get());
        ASSERT_NO_THROW(UnionPolygonList(united, partition)) << partition;
        ExpectWellFormed(united.get(), "tiny pairs among shapes");
        ExpectCovered(list.get(), united.get(), "tiny pairs among shapes");
    }
}

// A pour with a round hole read as two half-turn arcs, and a pad that
// reaches into the hole's bulge only, 4000 units from the half turns' ends.
// The partition and the pair tests judge who comes near a hole by its
// vertices' box, which holds the whole hole only because every arc read is
// cut at the axis points of its circle. A vertex of the pour's right edge ends
// just past the line between the partition's two strips, so that the pour is
// filed whole and its holes are sorted by who comes near them.
TEST(ListUnionProperty, NeighbourReachingIntoAHolesBulgeFillsIt) {
    lPOLYGROUP pour(
        PointPoly({{0, 0}, {100000, 0}, {100000, 50011}, {100000, 100000}, {0, 100000}}));
    pour.AddHole(new lPOLY(
        PolygonFromText("(30000 25000)M(35000 30000)(30000 35000)M(25000 30000)(30000 25000)")));
    ASSERT_EQ(pour.polys->next->box, (lRECT{25000, 25000, 35000, 35000}));
    GroupListPtr list(new lPOLYGROUP(pour));
    LinkChainInFront(list, GroupListPtr(new lPOLYGROUP(BoxPoly(34000, 29500, 35100, 30500))));
    for (const lPOINT at :
         {lPOINT{10000, 10000}, lPOINT{70000, 10000}, lPOINT{10000, 70000}, lPOINT{70000, 70000}}) {
        LinkChainInFront(list, GroupListPtr(new lPOLYGROUP(SquarePoly(at.x, at.y, 200))));
    }
    const double expected = bg::area(BoostUnionOf(list.get()));
    const double reach = 2.0 * pour.polys->next->Perimeter();
    for (const bool partition : {false, true}) {
        GroupListPtr united = CopyPolyGroupList(list.get());
        UnionPolygonList(united, partition);
        EXPECT_NEAR(PolyGroupListArea(united.get()), expected, reach) << partition;
        EXPECT_EQ(CountPolyGroups(united.get()), 1) << partition;
    }
}

// A box with a figure-of-eight of 3 to 20 units on its top edge, its loops
// crossing at a random point: the repair leaves no emptied piece and keeps
// the box.
TEST(ListUnionProperty, SelfCrossingRepairLeavesNoEmptyOutline) {
    std::mt19937 random(8818);
    const auto pick = [&random](std::int32_t lo, std::int32_t hi) {
        return std::uniform_int_distribution<std::int32_t>(lo, hi)(random);
    };
    for (int i = 0; i < 1000; ++i) {
        const std::int32_t x0 = 906416600 + pick(-5000, 5000);
        const std::int32_t y0 = -896340732 + pick(-5000, 5000);
        const std::int32_t w = pick(200, 1000);
        const std::int32_t h = pick(200, 600);
        const std::int32_t s = pick(3, 20);
        const std::int32_t t = pick(1, s);
        const std::int32_t at = x0 + pick(10, w - 10 - s);
        // Along the bottom edge left to right, with the loop dipping below it.
        GroupListPtr list(new lPOLYGROUP(PointPoly({{x0 + w, y0 + h},
                                                    {x0, y0 + h},
                                                    {x0, y0},
                                                    {at, y0},
                                                    {at + s, y0 - t},
                                                    {at, y0 - t},
                                                    {at + s, y0},
                                                    {x0 + w, y0}})));
        const std::string what = "case " + std::to_string(i);
        NormalizeIfSelfIntersecting(list, 10, false);
        ASSERT_NE(list, nullptr) << what;
        for (const lPOLYGROUP* g = list.get(); g != nullptr; g = g->next) {
            ASSERT_FALSE(lPOLYGROUP::IsDegenerate(g)) << what;
            for (const lPOLY* p = g->polys; p != nullptr; p = p->next) {
                EXPECT_GE(p->count, 3) << what;
            }
        }
        // The clean-up may take a corner or two near the loop, not the box.
        EXPECT_NEAR(PolyGroupListArea(list.get()), double(w) * h, 0.005 * w * h) << what;
    }
}

} // namespace

} // namespace kv
