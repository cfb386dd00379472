#include "geometry/polygon/crossing_tables.hpp"
#include "geometry/polygon/engine_error.hpp"
#include "geometry/polygon/poly_boolean.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "poly_test_shapes.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace kv {

namespace {

lPOLYGROUP Group(const lPOLY& outline, std::initializer_list<lPOLY> holes = {}) {
    lPOLYGROUP g(outline);
    for (const lPOLY& h : holes) {
        g.AddHole(new lPOLY(h));
    }
    return g;
}

TEST(PolyBoolean, SmokeOverlappingSquares) {
    lPOLYGROUP a = Group(BoxPoly(0, 0, 1000, 1000));
    const lPOLYGROUP b = Group(BoxPoly(500, 500, 1500, 1500));
    const GroupListPtr out = IntersectGroups(a, b);
    EXPECT_NEAR(PolyGroupListArea(out.get()), 250000.0, 1.0);
    ASSERT_EQ(UnionTwoGroups(a, b), UNION_KIND::NewGroup);
    EXPECT_NEAR(PolyGroupArea(&a), 1750000.0, 1.0);
    EXPECT_EQ(a.polys->count, 8);
}

TEST(PolyBoolean, CircleTouchingBothSidesOfAHoleIsNotSwallowed) {
    // The circle fills the hole's width and touches its sides at two points
    // only: the groups stay apart and A keeps its hole.
    lPOLYGROUP a = Group(BoxPoly(0, 0, 8000, 8000), {BoxPoly(2000, 1000, 4000, 7000)});
    const lPOLYGROUP b(lPOLY(3000, 3000, 2000));
    EXPECT_EQ(UnionTwoGroups(a, b), UNION_KIND::NoMerge);
    EXPECT_NEAR(PolyGroupArea(&a), 64e6 - 12e6, 1.0);
    const GroupListPtr out = IntersectGroups(a, b);
    EXPECT_NEAR(PolyGroupListArea(out.get()), 0.0, 1.0);
}

} // namespace

} // namespace kv
