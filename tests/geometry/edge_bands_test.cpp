#include "geometry/search/edge_bands.hpp"
#include "geometry/search/point_location.hpp"
#include "poly_test_shapes.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

constexpr int kBoundary = 0x40000000;

struct SHAPE {
    const char* name;
    lPOLY poly;
};

// A circle of radius r about (c, c) as n chords, counter-clockwise.
lPOLY ChordCircle(std::int32_t c, double r, int n) {
    std::vector<std::int32_t> words;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        words.push_back(c + static_cast<std::int32_t>(std::lround(r * std::cos(a))));
        words.push_back(c + static_cast<std::int32_t>(std::lround(r * std::sin(a))));
    }
    return WordPoly(words);
}

// Shapes whose edges end at and run along the heights probed: horizontal
// edges, a vertex the ray passes through, arcs, many short chords, teeth
// sharing their heights, a zero-length edge and an open line.
std::vector<SHAPE> Shapes() {
    const std::int32_t a = AF_ARC | AF_CCW;
    std::vector<SHAPE> shapes;
    shapes.push_back({"square", WordPoly({0, 0, 100, 0, 100, 100, 0, 100})});
    shapes.push_back({"zig", WordPoly({0, 0, 20, 0, 20, 5, 30, 10, 20, 20, 0, 20})});
    shapes.push_back(
        {"arcs", WordPoly({ARC_MARK, 0, 0, 100, a, 100,  0, ARC_MARK, 0, 0, 100, a, 0, 100,
                           ARC_MARK, 0, 0, 100, a, -100, 0, ARC_MARK, 0, 0, 100, a, 0, -100})});
    shapes.push_back({"chords", ChordCircle(500, 480.5, 96)});
    shapes.push_back({"comb", WordPoly({0,  0,  90, 0, 90, 10, 70, 10, 70, 3,  60, 3, 60, 10,
                                        40, 10, 40, 3, 30, 3,  30, 10, 10, 10, 10, 3, 0,  3})});
    shapes.push_back({"repeat", WordPoly({0, 0, 50, 0, 50, 0, 50, 40, 25, 60, 0, 40})});
    shapes.push_back({"open", WordPoly({0, 0, 40, 0, 40, 30, 0, 30}, PF_OPEN)});
    return shapes;
}

// A grid over the box and a little past it, and points beside each vertex
// and edge midpoint at distances about the tolerances.
std::vector<DPOINT> Probes(const lPOLY& poly) {
    std::vector<DPOINT> probes;
    const lRECT& box = poly.box;
    const double stepX = std::max(1.0, (box.maxx - box.minx + 6.0) / 37.0);
    const double stepY = std::max(1.0, (box.maxy - box.miny + 6.0) / 41.0);
    for (double x = box.minx - 3.0; x <= box.maxx + 3.0; x += stepX) {
        for (double y = box.miny - 3.0; y <= box.maxy + 3.0; y += stepY) {
            probes.push_back({std::round(x), std::round(y)});
            probes.push_back({x + 0.37, y - 0.21});
        }
    }
    std::int32_t index = 0;
    do {
        const END_PTS ends = poly.EdgeEndPoints(index);
        const DPOINT mid{(ends.start.x + ends.end.x) / 2.0, (ends.start.y + ends.end.y) / 2.0};
        for (const double d : {0.0, 0.29, 0.5, 0.73, 0.75, 1.0, 1.2, 2.0}) {
            for (const DPOINT at : {DPOINT{1.0 * ends.start.x, 1.0 * ends.start.y}, mid}) {
                probes.push_back({at.x + d, at.y});
                probes.push_back({at.x - d, at.y});
                probes.push_back({at.x, at.y + d});
                probes.push_back({at.x, at.y - d});
            }
        }
        index = poly.NextVertex(index);
    } while (index != 0);
    return probes;
}

// Every answer of the bands is the edge tree's, under tolerances within the
// bands' reach and one past it.
TEST(EdgeBands, AnswerAsTheEdgeTree) {
    for (const SHAPE& shape : Shapes()) {
        const EDGE_TREE tree(shape.poly);
        const EDGE_BANDS bands(shape.poly);
        int boundaries = 0;
        for (const double tolerance : {0.3, 0.74, 1.0, 1.6}) {
            const LocateToleranceScope scope(tolerance);
            for (const DPOINT p : Probes(shape.poly)) {
                const std::string at = std::string(shape.name) + " at " + std::to_string(p.x) +
                                       "," + std::to_string(p.y) + " tolerance " +
                                       std::to_string(tolerance);
                const int located = LocateInTreeD(tree, p.x, p.y, kBoundary);
                ASSERT_EQ(LocateInBands(bands, p.x, p.y, kBoundary), located) << at;
                ASSERT_EQ(WindingNumberInBands(bands, p.x, p.y), tree.WindingNumberD(p.x, p.y))
                    << at;
                boundaries += located == kBoundary ? 1 : 0;
            }
        }
        // The probes reach both the boundary and clear of it.
        EXPECT_GT(boundaries, 0) << shape.name;
    }
}

// The edge a location reports near is one the next location finds near
// only where that location answers boundary.
TEST(EdgeBands, AnEdgeFoundNearMeansTheBoundary) {
    for (const SHAPE& shape : Shapes()) {
        const EDGE_BANDS bands(shape.poly);
        const LocateToleranceScope scope(0.74);
        const std::vector<DPOINT> probes = Probes(shape.poly);
        for (std::size_t i = 0; i + 1 < probes.size(); ++i) {
            std::uint32_t edge = 0;
            if (LocateInBands(bands, probes[i].x, probes[i].y, kBoundary, &edge) != kBoundary) {
                continue;
            }
            ASSERT_TRUE(LiesNearBandEdge(bands, edge, probes[i].x, probes[i].y)) << shape.name;
            const DPOINT next = probes[i + 1];
            if (LiesNearBandEdge(bands, edge, next.x, next.y)) {
                EXPECT_EQ(LocateInBands(bands, next.x, next.y, kBoundary), kBoundary)
                    << shape.name << " at " << next.x << "," << next.y;
            }
        }
    }
}

} // namespace

} // namespace kv
