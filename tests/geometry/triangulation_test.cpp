#include "boost_polygons.hpp"
#include "geometry/polygon/arc_chords.hpp"
#include "geometry/polygon/nesting_order.hpp"
#include "geometry/polygon/triangulation.hpp"
#include "poly_test_shapes.hpp"
#include "polygon_checks.hpp"
#include "shape_maker.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <list>
#include <vector>

namespace kv {

namespace {

double TriangleArea(const TRIANGLE2D& t) {
    const auto& [a, b, c] = t.corners;
    return ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
}

double TrianglesArea(const std::list<TRIANGLE2D>& triangles) {
    double sum = 0;
    for (const TRIANGLE2D& t : triangles) {
        EXPECT_GE(TriangleArea(t), 0) << "a triangle turns clockwise";
        sum += std::abs(TriangleArea(t));
    }
    return sum;
}

TEST(Triangulation, SquareAndSquareWithHole) {
    std::list<TRIANGLE2D> triangles;
    TriangulatePolygon(SquarePoly(0, 0, 100), triangles);
    EXPECT_EQ(triangles.size(), 2U);
    EXPECT_DOUBLE_EQ(TrianglesArea(triangles), 10000);

    lPOLYGROUP ring(SquarePoly(0, 0, 100));
    ring.AddHole(new lPOLY(SquarePoly(30, 30, 40)));
    triangles.clear();
    TriangulatePolyGroup(ring, triangles);
    EXPECT_EQ(triangles.size(), 8U);
    EXPECT_DOUBLE_EQ(TrianglesArea(triangles), 10000 - 1600);
}

TEST(Triangulation, AreasMatchTheOracleOnRandomShapes) {
    SHAPE_MAKER maker{std::mt19937(2718), 1000, -3000, 500};
    for (int i = 0; i < 300; ++i) {
        const lPOLYGROUP group = maker.Shape();
        std::list<TRIANGLE2D> triangles;
        TriangulatePolyGroup(group, triangles);
        // The triangles cover the chords the default sagitta gives.
        lPOLYGROUP chords(group);
        GroupsArcsToChords(&chords, ARC_CHORD_PARAMS{});
        const double expected = bg::area(ToBoost(chords));
        EXPECT_NEAR(TrianglesArea(triangles), expected, 1e-3 * expected) << Dump(group);
    }
}

TEST(Triangulation, SeveralHolesAndAConcaveOutline) {
    // A comb with three teeth and a hole in each tooth's root.
    lPOLYGROUP comb(PointPoly({{0, 0},
                               {700, 0},
                               {700, 500},
                               {600, 500},
                               {600, 200},
                               {400, 200},
                               {400, 500},
                               {300, 500},
                               {300, 200},
                               {100, 200},
                               {100, 500},
                               {0, 500}}));
    for (const std::int32_t x : {20, 320, 620}) {
        comb.AddHole(new lPOLY(SquarePoly(x, 50, 60)));
    }
    std::list<TRIANGLE2D> triangles;
    TriangulatePolyGroup(comb, triangles);
    // At most N - 4 + 2 n; bridges that run along a hole's edge save some.
    EXPECT_LE(triangles.size(), 24U - 4 + 2 * 4);
    EXPECT_DOUBLE_EQ(TrianglesArea(triangles), 700 * 500 - 2 * 200 * 300 - 3 * 3600);
}

TEST(Triangulation, BadAnswersOfATriangulatorAddNothing) {
    const auto answering = [](std::int32_t count, std::int32_t index, bool result) {
        return [=](std::span<const std::int32_t>, std::span<const double>, std::int32_t& n,
                   std::span<std::int32_t> indices) {
            std::fill(indices.begin(), indices.end(), 0);
            indices[0] = index;
            n = count;
            return result;
        };
    };
    const struct {
        std::int32_t count;
        std::int32_t index;
        bool result;
        std::size_t added;
    } cases[] = {{1, 3, true, 1}, {3, 0, true, 0},  {-1, 0, true, 0},
                 {1, 4, true, 0}, {1, -1, true, 0}, {1, 0, false, 0}};
    for (const auto& c : cases) {
        std::list<TRIANGLE2D> triangles;
        TriangulatePolygon(SquarePoly(0, 0, 10), triangles, answering(c.count, c.index, c.result));
        EXPECT_EQ(triangles.size(), c.added) << c.count << " " << c.index;
    }
    // Our own refuses what it cannot triangulate: a loop of two vertices.
    std::int32_t count = 4;
    std::vector<std::int32_t> indices(12);
    EXPECT_FALSE(EarClipLoops(std::vector<std::int32_t>{2}, std::vector<double>{0, 0, 1, 1}, count,
                              indices));
    EXPECT_FALSE(EarClipLoops(std::vector<std::int32_t>{4},
                              std::vector<double>{0, 0, 1, 0, 1, 1, 0, 1}, count,
                              std::span(indices).first(3)));
}

TEST(NestingOrder, RingComesBeforeTheIslandInItsHole) {
    lPOLYGROUP ring(SquarePoly(0, 0, 100));
    ring.AddHole(new lPOLY(SquarePoly(20, 20, 60)));
    const lPOLYGROUP island(SquarePoly(40, 40, 20));
    const lPOLYGROUP beside(SquarePoly(200, 0, 50));
    const lPOLYGROUP flat(PointPoly({{0, 0}, {10, 0}}));
    const std::vector<const lPOLYGROUP*> groups{&island, &flat, &ring, &beside};
    std::vector<std::vector<double>> batches;
    EmitGroupsByNesting(groups, [&batches](const std::vector<lPOLYGROUP*>& batch) {
        std::vector<double> areas;
        for (const lPOLYGROUP* group : batch) {
            areas.push_back(PolyGroupArea(group));
        }
        std::sort(areas.begin(), areas.end());
        batches.push_back(areas);
    });
    EXPECT_EQ(batches, (std::vector<std::vector<double>>{{2500, 6400}, {400}}));
}

TEST(NestingOrder, OverlappingGroupsAreUnitedFirst) {
    const lPOLYGROUP a(SquarePoly(0, 0, 100));
    const lPOLYGROUP b(SquarePoly(50, 0, 100));
    const std::vector<const lPOLYGROUP*> groups{&a, &b};
    int calls = 0;
    EmitGroupsByNesting(groups, [&calls](const std::vector<lPOLYGROUP*>& batch) {
        ++calls;
        ASSERT_EQ(batch.size(), 1U);
        EXPECT_DOUBLE_EQ(PolyGroupArea(batch[0]), 15000);
    });
    EXPECT_EQ(calls, 1);
}

} // namespace

} // namespace kv
