/*
 * Cuts routing paths in two at a given length and checks both halves, then checks the tangent at a
 * point of an edge. The paths are generated from a seed, so a failure comes back with the same
 * seed. Each one goes from polygon builder to polygon to routing path, and the halves are compared
 * with the compensated path that comes out of it.
 */
#include "board/job.hpp"
#include "board/routing/routing_path.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/records/poly_builder.hpp"
#include "routing_path_maker.hpp"
#include "view/paths/path_split.hpp"

#include <array>
#include <cmath>
#include <gtest/gtest.h>

namespace kv::view {

namespace {

// Unit steps in counter-clockwise order: one index further is a left turn, three further, modulo
// 4, is a right turn without a negative index.
constexpr std::array<lPOINT, 4> kHeadings{{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};

// A path of straight runs joined by quarter-turn arcs, left and right in
// turn, with run lengths and radii from the seed.
ROUTING_PATH GeneratedPath(std::uint32_t seed, bool open) {
    std::uint32_t state = seed;
    const auto next = [&state](std::int32_t low, std::int32_t span) {
        // The unsigned state wraps on overflow, which is well defined, so a seed gives the same
        // path on each platform. The result runs from low to low + span - 1: next(2'000, 20'000)
        // gives 2000 to 21999.
        state = state * 1664525U + 1013904223U;
        return low + static_cast<std::int32_t>((state >> 8) % static_cast<std::uint32_t>(span));
    };
    POLY_BUILDER builder;
    lPOINT at{0, 0};
    int heading = 0;
    for (int piece = 0; piece < 6; ++piece) {
        const lPOINT d = kHeadings[static_cast<std::size_t>(heading)];
        const std::int32_t run = next(2'000, 20'000);
        const lPOINT runEnd{at.x + d.x * run, at.y + d.y * run};
        builder.AddEdge(lPOLY_EDGE::Straight(at, runEnd));
        const bool left = (next(0, 2) == 0);
        const int turned = (heading + (left ? 1 : 3)) % 4;
        const lPOINT side = kHeadings[static_cast<std::size_t>(turned)];
        const std::int32_t r = next(1'000, 10'000);
        // The centre lies square to the run on the side of the turn, so the arc leaves the run
        // without a corner and ends heading along side. With r 1000, d (1, 0) and side (0, 1), the
        // arc goes from runEnd to runEnd + (1000, 1000) by way of runEnd + (707, 293).
        const lPOINT centre{runEnd.x + side.x * r, runEnd.y + side.y * r};
        const lPOINT arcEnd{centre.x + d.x * r, centre.y + d.y * r};
        const double h = r / std::sqrt(2.0);
        const lPOINT through{centre.x + static_cast<std::int32_t>(std::lround(h * (d.x - side.x))),
                             centre.y + static_cast<std::int32_t>(std::lround(h * (d.y - side.y)))};
        builder.AddEdge(lPOLY_EDGE(runEnd, through, arcEnd));
        at = arcEnd;
        heading = turned;
    }
    if (open) {
        builder.flags |= PF_OPEN;
    }
    lPOLY polygon(builder);
    ROUTING_PATH path;
    MakeRoutingPath(path, polygon, 1, 0, 0);
    return path;
}

class PathSplitTest : public ::testing::Test {
protected:
    JobScope board;
};

TEST_F(PathSplitTest, NothingAtOrBeyondTheEnds) {
    const ROUTING_PATH path = GeneratedPath(7, true);
    const double length = GetRoutingPathLength(path);
    for (const double at : {-5.0, 0.0, length, length + 10.0}) {
        const PATH_SPLIT split = SplitPathAtLength(path, at);
        EXPECT_FALSE(split.head.has_value()) << at;
        EXPECT_FALSE(split.tail.has_value()) << at;
    }
}

TEST_F(PathSplitTest, HeadAndTailMeasureTheCutLengthAndTheRest) {
    for (const bool open : {true, false}) {
        for (std::uint32_t seed = 1; seed <= 6; ++seed) {
            const ROUTING_PATH path = GeneratedPath(seed, open);
            const lPOLY& whole = GetCompensatedPath(path);
            const double length = whole.Perimeter();
            ASSERT_NEAR(GetRoutingPathLength(path), length, 1e-6);
            // The smallest fraction cuts inside the first run: an open path is at most about
            // 235,700 long, and 0.003 of that is about 707, below the shortest run of 2000.
            for (const double fraction : {0.003, 0.25, 0.5, 0.77, 0.999}) {
                const double at = fraction * length;
                const PATH_SPLIT split = SplitPathAtLength(path, at);
                ASSERT_TRUE(split.head && split.tail) << seed << ' ' << fraction;
                EXPECT_TRUE(split.head->IsOpen());
                EXPECT_TRUE(split.tail->IsOpen());
                EXPECT_NEAR(split.head->Perimeter(), at, 3.0) << seed << ' ' << fraction;
                EXPECT_NEAR(split.tail->Perimeter(), length - at, 3.0)
                    << seed << ' ' << fraction << (open ? " open" : " closed");
                EXPECT_EQ(split.head->PointOf(0), whole.PointOf(0));
                const lPOINT tailEnd = split.tail->PointOf(split.tail->LastVertex());
                // Cutting a closed path opens it at its first point, so the head starts there and
                // the tail comes back to it.
                EXPECT_EQ(tailEnd, open ? whole.PointOf(whole.LastVertex()) : whole.PointOf(0));
            }
        }
    }
}

TEST_F(PathSplitTest, TheTangentFollowsTheEdgeAtThePoint) {
    const lPOLY straight = PolylineOf({{0, 0}, {100, 0}, {100, 50}}, true);
    // The tangent starts at the point itself and may run past the end of the edge: from (40, 0) it
    // reaches (140, 0), though edge 0 stops at (100, 0).
    EXPECT_EQ(EdgeTangentAt({&straight, {40, 0}, 0}), (END_PTS{{40, 0}, {140, 0}}));
    POLY_BUILDER builder;
    // A half circle about (1000, 0) with radius 1000, travelled from left to right over its top at
    // (1000, 1000).
    builder.AddEdge(lPOLY_EDGE({0, 0}, {1000, 1000}, {2000, 0}));
    builder.flags |= PF_OPEN;
    const lPOLY arc(builder);
    const END_PTS tangent = EdgeTangentAt({&arc, {1000, 1000}, 0});
    EXPECT_EQ(tangent.start, (lPOINT{1000, 1000}));
    EXPECT_EQ(tangent.end.y, 1000) << "level at the top of the arc";
    EXPECT_GT(tangent.end.x, 1000) << "in the direction of travel";
}

} // namespace

} // namespace kv::view
