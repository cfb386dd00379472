// Whole-list union against its own two strategies and a balanced
// Boost.Geometry union, on random lists of touching and overlapping shapes;
// holes cut open and lists subtracted on its results.
#include "boost_polygons.hpp"
#include "geometry/polygon/cut_outs.hpp"
#include "geometry/polygon/hole_cutting.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/poly_boolean.hpp"
#include "geometry/records/poly_lists.hpp"
#include "polygon_checks.hpp"
#include "shape_maker.hpp"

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

} // namespace

} // namespace kv
