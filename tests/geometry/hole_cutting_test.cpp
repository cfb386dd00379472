#include "geometry/polygon/edge_list.hpp"
#include "geometry/polygon/hole_cutting.hpp"
#include "geometry/polygon/list_union.hpp"
#include "poly_test_shapes.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace kv {
namespace {

// The outline box with box-shaped holes, {x0, y0, x1, y1} each.
GroupListPtr HoledBox(const lRECT& outer, const std::vector<lRECT>& holes) {
    GroupListPtr list(
        NewPolyGroup(new lPOLY(BoxPoly(outer.minx, outer.miny, outer.maxx, outer.maxy))));
    for (const lRECT& h : holes) {
        list->AddHole(new lPOLY(BoxPoly(h.minx, h.miny, h.maxx, h.maxy)));
    }
    return list;
}

bool AnyPieceHasVertex(const lPOLYGROUP* head, lPOINT p) {
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        if (HasVertex(*g->polys, p)) {
            return true;
        }
    }
    return false;
}

struct HOLE_CUT_CASE {
    std::string name;
    lRECT outer;
    std::vector<lRECT> holes;
    std::int32_t pieces;
    // Vertices some piece must have: where the scan lines meet the outline.
    std::vector<lPOINT> lineEnds;
    // The pieces' clean-up smooths notches narrower than its tolerance.
    double areaAllowance = 1e-6;
};

TEST(HoleCutting, CutsHolesOpenAlongScanLines) {
    const std::vector<HOLE_CUT_CASE> cases = {
        {"one square hole", {0, 0, 100, 100}, {{40, 40, 60, 60}}, 2, {{0, 50}, {100, 50}}},
        {"three holes side by side, one line",
         {0, 0, 200, 100},
         {{20, 40, 40, 60}, {90, 40, 110, 60}, {160, 40, 180, 60}},
         2,
         {{0, 50}, {200, 50}}},
        {"holes at two heights, two lines",
         {0, 0, 100, 200},
         {{20, 20, 40, 40}, {60, 150, 80, 170}},
         3,
         {{0, 30}, {100, 160}}},
        // The first two holes leave 30..34; its middle 32 is the bottom of the
        // third, so the line goes down to 31; the third is cut on its own.
        {"line moved off a forbidden value",
         {0, 0, 200, 100},
         {{10, 20, 30, 80}, {50, 30, 70, 34}, {90, 32, 110, 60}},
         3,
         {{0, 31}, {200, 31}, {200, 46}},
         200},
        // The range 30..33 holds only tops and bottoms of holes: the line runs
        // along the first hole's top, and that hole is joined at its corners.
        {"line along a hole's top",
         {0, -50, 300, 150},
         {{10, 0, 30, 33}, {50, 30, 70, 100}, {90, 31, 110, 60}, {130, 32, 150, 70}},
         2,
         {{0, 33}, {300, 33}},
         200},
    };
    for (const HOLE_CUT_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        GroupListPtr list = HoledBox(c.outer, c.holes);
        const double area = PolyGroupListArea(list.get());
        CutInHoles(list, 10);
        EXPECT_EQ(CountPolyGroups(list.get()), c.pieces);
        EXPECT_EQ(HoleCountOf(list.get()), 0);
        EXPECT_NEAR(PolyGroupListArea(list.get()), area, c.areaAllowance);
        for (const lPOINT p : c.lineEnds) {
            EXPECT_TRUE(AnyPieceHasVertex(list.get(), p)) << p.x << "," << p.y;
        }
        // The pieces only touch: united again they give the holed box.
        ASSERT_EQ(UnionPolygonList(list, false), 1);
        EXPECT_NEAR(PolyGroupArea(list.get()), area, c.areaAllowance);
        if (c.areaAllowance < 1) {
            EXPECT_EQ(HoleCountOf(list.get()), static_cast<std::int32_t>(c.holes.size()));
        }
    }
}

// The normalisation reverses the list and the rebuild reverses it back.
TEST(HoleCutting, GroupsWithoutHolesPassInTheirOrder) {
    GroupListPtr list = ListOf(HoledBox({0, 0, 100, 100}, {}), HoledBox({200, 0, 300, 100}, {}),
                               HoledBox({0, 200, 100, 300}, {{40, 240, 60, 260}}),
                               HoledBox({200, 200, 300, 300}, {}));
    const GroupListPtr before = CopyPolyGroupList(list.get());
    CutInHoles(list, 10);
    ASSERT_EQ(CountPolyGroups(list.get()), 5);
    const lPOLYGROUP* g = list.get();
    EXPECT_TRUE(*g == *before);
    EXPECT_TRUE(*g->next == *before->next);
    g = g->next->next;
    for (std::int32_t i = 0; i < 2; ++i, g = g->next) {
        EXPECT_EQ(g->polys->next, nullptr);
        EXPECT_EQ(g->polys->box.minx, 0);
        EXPECT_EQ(g->polys->box.maxx, 100);
    }
    EXPECT_TRUE(*g == *before->next->next->next);
}

TEST(HoleCutting, HoleThinnerThanTheCleanUpGoesInTheNormalisation) {
    GroupListPtr list = HoledBox({0, 0, 100, 100}, {{40, 50, 60, 51}});
    CutInHoles(list, 10);
    ASSERT_EQ(CountPolyGroups(list.get()), 1);
    EXPECT_EQ(HoleCountOf(list.get()), 0);
    EXPECT_NEAR(PolyGroupListArea(list.get()), 10000.0, 1e-6);
}

TEST(HoleCutting, EmptyOrDegenerateListComesBackEmpty) {
    GroupListPtr empty;
    CutInHoles(empty, 10);
    EXPECT_EQ(empty, nullptr);
    GroupListPtr flat(NewPolyGroup(new lPOLY(PointPoly({{0, 0}, {100, 0}}))));
    flat->AddHole(new lPOLY(PointPoly({{10, 0}, {20, 0}})));
    CutInHoles(flat, 10);
    EXPECT_EQ(flat, nullptr);
}

// A square with holes in a jittered grid: boxes and circles, some rows at
// one height, others not.
GroupListPtr GeneratedHoledGroup(std::mt19937& random) {
    constexpr std::int32_t kCell = 250;
    std::uniform_int_distribution<std::int32_t> offset(20, 80);
    std::uniform_int_distribution<std::int32_t> size(40, 140);
    std::uniform_int_distribution<std::int32_t> kind(0, 3);
    GroupListPtr list = HoledBox({0, 0, 4 * kCell, 4 * kCell}, {});
    for (std::int32_t row = 0; row < 4; ++row) {
        for (std::int32_t column = 0; column < 4; ++column) {
            const std::int32_t x = column * kCell + offset(random);
            const std::int32_t y = row * kCell + (row % 2 == 0 ? 60 : offset(random));
            switch (kind(random)) {
            case 0:
                break;
            case 1: {
                const std::int32_t r = size(random) / 2;
                lPOLY circle = CirclePolygon({x + r, y + r}, r);
                list->AddHole(new lPOLY(circle));
                break;
            }
            default:
                list->AddHole(new lPOLY(BoxPoly(x, y, x + size(random), y + size(random))));
            }
        }
    }
    return list;
}

TEST(HoleCutting, GeneratedGroupsKeepTheirArea) {
    std::mt19937 random(20240917);
    for (std::int32_t n = 0; n < 12; ++n) {
        SCOPED_TRACE(n);
        GroupListPtr list = GeneratedHoledGroup(random);
        const double area = PolyGroupListArea(list.get());
        const double allowance = 12.0 * PolyGroupListPerimeter(list.get());
        CutInHoles(list, 10);
        EXPECT_EQ(HoleCountOf(list.get()), 0);
        EXPECT_NEAR(PolyGroupListArea(list.get()), area, allowance);
        ASSERT_EQ(UnionPolygonList(list, false), 1);
        EXPECT_NEAR(PolyGroupArea(list.get()), area, allowance);
    }
}

} // namespace
} // namespace kv
