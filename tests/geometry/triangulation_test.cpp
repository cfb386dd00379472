/*
 * Checks that polygons with and without holes are cut into triangles that cover them exactly, and
 * that groups are handed out in nesting order. Area sums are compared with a known value, with
 * Boost or with the group's own area. As a gap and an overlap of equal size would cancel in a sum,
 * the hole grids are also sampled point by point. Further tests feed in wrong triangulator answers
 * and check that outer groups arrive in a batch before the islands in their holes.
 */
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
#include <numbers>
#include <vector>

namespace kv {

namespace {

// Half the cross product of two sides: positive when the corners run counter-clockwise, zero for a
// flat triangle.
double TriangleArea(const TRIANGLE2D& t) {
    const auto& [a, b, c] = t.corners;
    return ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
}

// Adds absolute areas, so a clockwise triangle cannot cancel an overlap elsewhere, and reports
// such a triangle as a failure of its own.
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
    // Four outline and four hole vertices with one hole: 8 - 2 + 2 * 1 = 8 triangles.
    EXPECT_EQ(triangles.size(), 8U);
    EXPECT_DOUBLE_EQ(TrianglesArea(triangles), 10000 - 1600);
}

TEST(Triangulation, AreasMatchTheOracleOnRandomShapes) {
    // The fixed seed lets a failing shape be produced again.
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
    // The bounding box of 350000 less two gaps of 200 by 300 and three holes of 60 by 60 leaves
    // 219200.
    EXPECT_DOUBLE_EQ(TrianglesArea(triangles), 700 * 500 - 2 * 200 * 300 - 3 * 3600);
}

// A zigzag disc with a grid of square holes whose edges line up with their
// neighbours', as the 3D files' copper has: the bridges run along hole edges.
lPOLYGROUP ZigzagDiscWithHoleGrid(std::int32_t outlineVertices, std::int32_t side) {
    constexpr std::int32_t kRadius = 100'000;
    std::vector<lPOINT> outline;
    for (std::int32_t i = 0; i < outlineVertices; ++i) {
        const double angle = 2 * std::numbers::pi * i / outlineVertices;
        // Every second vertex is pulled in by 2000, which lies below the chord between its
        // neighbours for the vertex counts used here, so the outline has a concave corner there.
        const double radius = i % 2 == 0 ? kRadius : kRadius - 2'000;
        outline.push_back({static_cast<std::int32_t>(std::lround(radius * std::cos(angle))),
                           static_cast<std::int32_t>(std::lround(radius * std::sin(angle)))});
    }
    lPOLYGROUP group(PointPoly(outline));
    // The grid reaches at most half the radius along each axis, so even its corners, at about 0.71
    // of the radius, stay clear of the outline.
    const std::int32_t pitch = kRadius / (side + 2);
    for (std::int32_t i = 0; i < side * side; ++i) {
        // The remainder gives the column and the quotient the row. For a side of 3 the multiples
        // are -1, 0 and 1.
        const std::int32_t x = (i % side - side / 2) * pitch;
        const std::int32_t y = (i / side - side / 2) * pitch;
        group.AddHole(new lPOLY(SquarePoly(x, y, pitch / 2)));
    }
    return group;
}

// Checks on a grid of sample points, off every vertex line, that each point
// inside the group lies in exactly one triangle and every other in none.
void ExpectCoveredOnce(const lPOLYGROUP& group, const std::list<TRIANGLE2D>& triangles) {
    constexpr int kSamples = 60;
    std::vector<std::vector<DPOINT>> loops;
    for (const lPOLY* poly = group.polys; poly != nullptr; poly = poly->next) {
        loops.emplace_back();
        poly->ForEachVertex([&loops](lPOINT p) { loops.back().push_back({p.x * 1.0, p.y * 1.0}); });
    }
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    group.polys->ForEachVertex([&](lPOINT p) {
        minX = std::min<double>(minX, p.x), maxX = std::max<double>(maxX, p.x);
        minY = std::min<double>(minY, p.y), maxY = std::max<double>(maxY, p.y);
    });
    // One step serves both axes and comes from the longer extent. Samples beyond the shorter one
    // are simply outside and must be covered by no triangle.
    const double step = std::max(maxX - minX, maxY - minY) / kSamples;
    const auto sample = [&](int i, int j) {
        return DPOINT{minX + (i + 0.3719) * step, minY + (j + 0.5813) * step};
    };
    std::vector<int> covered(kSamples * kSamples);
    for (const TRIANGLE2D& t : triangles) {
        const auto& [a, b, c] = t.corners;
        // The index range is a little wider than the triangle's box and clamped to the grid. Extra
        // samples cost only a test, while one left out would look like a gap.
        const auto first = [&](double lo, double min) {
            return std::max(0, static_cast<int>(std::floor((lo - min) / step)) - 1);
        };
        const auto last = [&](double hi, double min) {
            return std::min(kSamples - 1, static_cast<int>(std::ceil((hi - min) / step)));
        };
        for (int i = first(std::min({a.x, b.x, c.x}), minX);
             i <= last(std::max({a.x, b.x, c.x}), minX); ++i) {
            for (int j = first(std::min({a.y, b.y, c.y}), minY);
                 j <= last(std::max({a.y, b.y, c.y}), minY); ++j) {
                const DPOINT p = sample(i, j);
                const auto left = [&p](DPOINT u, DPOINT v) {
                    // The strict comparison puts a point on a shared edge in neither triangle,
                    // which is why the samples must keep off the edges. It also expects
                    // counter-clockwise corners.
                    return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x) > 0;
                };
                // The result of the three tests adds 0 or 1, so a sum of 2 reveals an overlap and
                // a 0 inside the group a gap.
                covered[static_cast<std::size_t>(i * kSamples + j)] +=
                    left(a, b) && left(b, c) && left(c, a);
            }
        }
    }
    int wrong = 0;
    for (int i = 0; i < kSamples; ++i) {
        for (int j = 0; j < kSamples; ++j) {
            const DPOINT p = sample(i, j);
            // The group's inside by the parity of crossings of every loop.
            bool inside = false;
            // Outline and holes flip the same flag: a point in a hole is inside two loops, flips
            // an even number of times and ends outside.
            for (const std::vector<DPOINT>& loop : loops) {
                for (std::size_t k = 0, n = loop.size(); k < n; ++k) {
                    const DPOINT& u = loop[k];
                    const DPOINT& v = loop[(k + 1) % n];
                    // Comparing both ends with a strict sign counts a vertex shared by two edges
                    // once. It also skips horizontal edges, so the division below never meets a
                    // zero height.
                    if ((u.y > p.y) != (v.y > p.y) &&
                        p.x < u.x + (p.y - u.y) * (v.x - u.x) / (v.y - u.y)) {
                        inside = !inside;
                    }
                }
            }
            // Mismatches are summed, so a bad result gives one failure instead of up to 3600.
            wrong += covered[static_cast<std::size_t>(i * kSamples + j)] != (inside ? 1 : 0);
        }
    }
    EXPECT_EQ(wrong, 0) << "sample points covered other than once inside, never outside";
}

TEST(Triangulation, HoleGridsAreCoveredWhole) {
    // One hole, a few, and grids whose bridges run along the edges of the
    // holes to their left; the largest took minutes while each ear test
    // looked at the whole ring.
    const struct {
        std::int32_t outlineVertices;
        std::int32_t side;
    } cases[] = {{64, 1}, {64, 3}, {400, 8}, {2000, 16}};
    for (const auto& c : cases) {
        const lPOLYGROUP group = ZigzagDiscWithHoleGrid(c.outlineVertices, c.side);
        std::list<TRIANGLE2D> triangles;
        TriangulatePolyGroup(group, triangles);
        const double expected = PolyGroupArea(&group);
        // The outline has straight edges only, so no chord error enters and the tolerance can be
        // far tighter than for the random shapes.
        EXPECT_NEAR(TrianglesArea(triangles), expected, 1e-9 * expected)
            << c.outlineVertices << " vertices, " << c.side << " x " << c.side << " holes";
        ExpectCoveredOnce(group, triangles);
        // Every vertex but the dropped flat ones makes one triangle, every
        // hole two more.
        const std::size_t vertices =
            static_cast<std::size_t>(c.outlineVertices + 4 * c.side * c.side);
        // For 64 outline vertices and one hole there are 68 vertices, so at most 68 - 2 + 2 = 68
        // triangles.
        EXPECT_LE(triangles.size(), vertices - 2 + 2 * static_cast<std::size_t>(c.side * c.side));
    }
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
    // A square has the vertices 0 to 3 and makes two triangles. Index 3 is accepted, 4 and -1 are
    // out of range, counts of 3 and -1 are impossible, and a false result discards the answer. The
    // accepted triangle has corners 3, 0, 0, so a flat one is not refused.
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
    // A square needs six indices for its two triangles, and the span holds only three.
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
    // The island is listed before the ring around it, so input order alone would give the wrong
    // result. The flat group has no area and must appear in no batch.
    const std::vector<const lPOLYGROUP*> groups{&island, &flat, &ring, &beside};
    std::vector<std::vector<double>> batches;
    EmitGroupsByNesting(groups, [&batches](const std::vector<lPOLYGROUP*>& batch) {
        std::vector<double> areas;
        for (const lPOLYGROUP* group : batch) {
            areas.push_back(PolyGroupArea(group));
        }
        // Sorting makes the order within a batch irrelevant; the order of the batches still
        // counts.
        std::sort(areas.begin(), areas.end());
        batches.push_back(areas);
    });
    // The first batch holds the square of 50 * 50 = 2500 and the ring of 10000 - 3600 = 6400, the
    // second the island of 20 * 20 = 400.
    EXPECT_EQ(batches, (std::vector<std::vector<double>>{{2500, 6400}, {400}}));
}

TEST(NestingOrder, OverlappingGroupsAreUnitedFirst) {
    const lPOLYGROUP a(SquarePoly(0, 0, 100));
    const lPOLYGROUP b(SquarePoly(50, 0, 100));
    const std::vector<const lPOLYGROUP*> groups{&a, &b};
    int calls = 0;
    EmitGroupsByNesting(groups, [&calls](const std::vector<lPOLYGROUP*>& batch) {
        ++calls;
        // A failed assertion leaves only this callback, before batch[0] is read from an empty
        // batch.
        ASSERT_EQ(batch.size(), 1U);
        // Two squares of 10000 that share 5000 unite to 15000.
        EXPECT_DOUBLE_EQ(PolyGroupArea(batch[0]), 15000);
    });
    EXPECT_EQ(calls, 1);
}

} // namespace

} // namespace kv
