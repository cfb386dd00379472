// A pair of groups moved anywhere in the coordinate range gives the moved
// result of the pair where it was: no step of the engine may find a crossing,
// a foot or a bridged corner less exactly far from the origin than near it.
#include "foundation/reporting/exceptions.hpp"
#include "geometry/polygon/poly_boolean.hpp"
#include "poly_test_shapes.hpp"
#include "polygon_checks.hpp"
#include "shape_maker.hpp"
#include "subtraction.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace kv {

namespace {

lPOLYGROUP Moved(const lPOLYGROUP& g, lPOINT d) {
    lPOLYGROUP moved(g);
    TranslatePolyChain(&moved, d);
    return moved;
}

// The group's words after moving it back by d.
std::string DumpBack(const lPOLYGROUP& g, lPOINT d) {
    lPOLYGROUP back(g);
    TranslatePolyChainBack(&back, d);
    return Dump(back);
}

// Union, intersection and difference of the pair moved by d, each result
// moved back: the union's kind, the difference's status and the words of
// every result group, the pieces sorted so that only their content counts.
std::vector<std::string> MovedResults(const lPOLYGROUP& a0, const lPOLYGROUP& b0, lPOINT d) {
    const lPOLYGROUP a = Moved(a0, d);
    const lPOLYGROUP b = Moved(b0, d);
    std::vector<std::string> out;
    lPOLYGROUP u(a);
    const UNION_KIND kind = UnionTwoGroups(u, b);
    out.push_back("union " + std::to_string(static_cast<int>(kind)) + " " + DumpBack(u, d));
    std::vector<std::string> pieces;
    const GroupListPtr inter = IntersectGroups(a, b);
    for (const lPOLYGROUP* g = inter.get(); g != nullptr; g = g->next) {
        pieces.push_back("intersection " + DumpBack(*g, d));
    }
    const SUBTRACTION diff = Subtract(a, b);
    out.push_back("difference " + std::to_string(diff.status));
    for (const lPOLYGROUP* g : diff.Result()) {
        pieces.push_back("difference " + DumpBack(*g, d));
    }
    std::sort(pieces.begin(), pieces.end());
    out.insert(out.end(), pieces.begin(), pieces.end());
    return out;
}

// The same, an operation that fails standing for itself by its text.
std::vector<std::string> MovedResultsOrFailure(const lPOLYGROUP& a, const lPOLYGROUP& b, lPOINT d) {
    try {
        return MovedResults(a, b, d);
    } catch (const QXT_EXC_BASE& error) {
        return {"fails " + error.GetText()};
    }
}

TEST(PolyBooleanTranslation, FarBoxAndThinTriangleUniteAsAtTheOrigin) {
    // The triangle's long sides cross the box's bottom at points off the
    // grid; the short edge between the rounded crossings is bridged.
    struct CASE {
        lPOLY box;
        lPOLY triangle;
        std::optional<double> area;
    };
    const CASE cases[] = {
        {BoxPoly(-372, 93, 1134, 474), PointPoly({{0, 507}, {0, 21}, {3, 0}}), 573987.0},
        {BoxPoly(-20, 93, 20, 474), PointPoly({{0, 507}, {0, 21}, {30, 0}}), std::nullopt},
    };
    const lPOINT far{-892554555, 937657899};
    for (const CASE& c : cases) {
        const lPOLYGROUP box(c.box);
        const lPOLYGROUP triangle(c.triangle);
        lPOLYGROUP here(box);
        ASSERT_EQ(UnionTwoGroups(here, triangle), UNION_KIND::NewGroup);
        lPOLYGROUP there = Moved(box, far);
        ASSERT_EQ(UnionTwoGroups(there, Moved(triangle, far)), UNION_KIND::NewGroup);
        TranslatePolyChainBack(&there, far);
        EXPECT_EQ(Dump(there), Dump(here));
        EXPECT_DOUBLE_EQ(PolyGroupArea(&there), PolyGroupArea(&here));
        if (c.area) {
            EXPECT_DOUBLE_EQ(PolyGroupArea(&there), *c.area);
        }
    }
}

// A simple polygon of 3 to 9 integer vertices about a grid point: random
// radii at increasing angles, so that edges meet at any angle.
lPOLY StarPolygon(SHAPE_MAKER& maker, std::int32_t size) {
    const lPOINT c = maker.At(maker.Pick(2, 8), maker.Pick(2, 8));
    const int n = maker.Pick(3, 9);
    std::vector<double> angles;
    for (int i = 0; i < n; ++i) {
        angles.push_back(maker.Pick(0, 3599) * std::numbers::pi / 1800.0);
    }
    std::sort(angles.begin(), angles.end());
    angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
    std::vector<lPOINT> points;
    for (const double t : angles) {
        const double r = maker.Pick(size / 8 + 1, size);
        points.push_back({c.x + static_cast<std::int32_t>(std::lround(r * std::cos(t))),
                          c.y + static_cast<std::int32_t>(std::lround(r * std::sin(t)))});
    }
    return PointPoly(points);
}

// A thin triangle standing across a box's bottom, as in the fixture above:
// its long sides cross the box at points off the grid.
std::pair<lPOLYGROUP, lPOLYGROUP> BoxAndTriangle(SHAPE_MAKER& maker) {
    const std::int32_t y0 = maker.Pick(1, 200);
    const lPOLY box =
        BoxPoly(-maker.Pick(1, 800), y0, maker.Pick(1, 1200), y0 + maker.Pick(20, 500));
    const std::int32_t top = y0 + maker.Pick(-50, 600);
    const lPOLY triangle = PointPoly({{0, top + maker.Pick(1, 100)},
                                      {0, y0 - maker.Pick(1, 80)},
                                      {maker.Pick(1, 40), y0 - maker.Pick(81, 120)}});
    return {lPOLYGROUP(box), lPOLYGROUP(triangle)};
}

// Boxes and thin triangles, star polygons, and the shape maker's boxes, Ls,
// convex polygons, circles and holed boxes; all within 5000 of the origin.
std::pair<lPOLYGROUP, lPOLYGROUP> RandomPair(SHAPE_MAKER& maker, int trial) {
    maker.ox = maker.Pick(-50, 50);
    maker.oy = maker.Pick(-50, 50);
    switch (trial % 4) {
    case 0:
        return BoxAndTriangle(maker);
    case 1:
        maker.unit = maker.Pick(1, 40);
        return {lPOLYGROUP(StarPolygon(maker, 6 * maker.unit)),
                lPOLYGROUP(StarPolygon(maker, 6 * maker.unit))};
    case 2:
        maker.unit = maker.Pick(1, 300);
        return {maker.Shape(), maker.Shape()};
    default:
        maker.unit = maker.Pick(1, 40);
        return {maker.Shape(), lPOLYGROUP(StarPolygon(maker, 6 * maker.unit))};
    }
}

// Halves round away from zero, so a move across an axis may round a crossing
// that falls on a half unit the other way. Each pair therefore starts clear
// of the axes in one quadrant and moves within it, a quarter of the pairs in
// each quadrant.
TEST(PolyBooleanTranslation, RandomPairsMovedFarGiveTheMovedResult) {
    SHAPE_MAKER maker{std::mt19937(8317)};
    constexpr std::int32_t kStart = 5000;
    constexpr std::int32_t kReach = 1000000000;
    for (int trial = 0; trial < 400; ++trial) {
        const auto [a, b] = RandomPair(maker, trial);
        const int sx = (trial / 4) % 2 == 0 ? 1 : -1;
        const int sy = (trial / 8) % 2 == 0 ? 1 : -1;
        const lPOINT start{sx * kStart, sy * kStart};
        const lPOINT far{sx * maker.Pick(kStart, kReach), sy * maker.Pick(kStart, kReach)};
        EXPECT_EQ(MovedResultsOrFailure(a, b, far), MovedResultsOrFailure(a, b, start))
            << "trial " << trial << " moved " << far.x << "," << far.y << " A " << Dump(a) << " B "
            << Dump(b);
    }
}

} // namespace

} // namespace kv
