/*
 * Checks the repairs that cut a self-crossing polygon into pieces appended to a list, and that the
 * list stays empty when there is nothing to cut. The two numbered repairs run on the same inputs;
 * the second is held to stricter rules, among them a total area compared with a separate
 * row-by-row count. The repair by positive winding is set against the nonzero one on a figure of
 * eight.
 */
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/polygon/self_overlap_repair.hpp"
#include "geometry/polygon/sliver_tests.hpp"
#include "poly_test_shapes.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace kv {

namespace {

// The area where the boundary winds around a point a nonzero number of
// times, row by row through the middles of the unit rows.
double NonzeroArea(const std::vector<lPOINT>& pts) {
    std::int32_t lo = pts.front().y;
    std::int32_t hi = lo;
    for (const lPOINT p : pts) {
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
    }
    double area = 0.0;
    for (std::int32_t row = lo; row < hi; ++row) {
        // Vertices have whole coordinates, so a line at half a unit never passes through one.
        // Horizontal edges lie on one side of it and are skipped, which keeps the division below
        // from meeting a zero.
        const double y = row + 0.5;
        std::vector<std::pair<double, int>> hits;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const lPOINT a = pts[i];
            const lPOINT b = pts[(i + 1) % pts.size()];
            if ((a.y < y) != (b.y < y)) {
                hits.emplace_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y), b.y > a.y ? 1 : -1);
            }
        }
        std::sort(hits.begin(), hits.end());
        int winding = 0;
        // The gap after hit k carries the winding summed so far. In the bow tie's first row the
        // hits lie at 0, 0.5, 999.5 and 1000 with steps -1, 1, 1, -1: the two outer gaps of 0.5
        // count, and the middle one, at winding 0, does not.
        for (std::size_t k = 0; k + 1 < hits.size(); ++k) {
            winding += hits[k].second;
            if (winding != 0) {
                area += hits[k + 1].first - hits[k].first;
            }
        }
    }
    return area;
}

struct REPAIR_CASE {
    const char* name;
    std::vector<lPOINT> points;
    // The pieces meet here; the clean-up of traced contours chamfers corners
    // of 90 degrees or less by a few units.
    lPOINT crossing;
};

} // namespace

TEST(SelfOverlapRepair, SimplePolygonGivesNothing) {
    const lPOLY square = PointPoly({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    POLY_LIST out;
    RepairPolygonOp3(square, out);
    RepairPolygonOp2(square, out);
    EXPECT_TRUE(out.empty());
}

TEST(SelfOverlapRepair, CutAtSelfCrossings) {
    const std::vector<REPAIR_CASE> cases = {
        {"bow tie", {{0, 0}, {1000, 1000}, {1000, 0}, {0, 1000}}, {500, 500}},
        {"figure eight off the grid", {{0, 0}, {1001, 1000}, {1001, 0}, {0, 1001}}, {500, 500}},
        {"boundary crossing itself once",
         {{0, 0}, {1000, 0}, {1000, 600}, {300, 600}, {300, -300}},
         {300, 0}},
    };
    for (const REPAIR_CASE& c : cases) {
        const lPOLY input = PointPoly(c.points);
        const std::vector<std::int32_t> before(input.words, input.words + input.used);
        for (int op = 3; op >= 2; --op) {
            POLY_LIST out;
            (op == 3 ? RepairPolygonOp3 : RepairPolygonOp2)(input, out);
            ASSERT_GE(out.size(), 2U) << c.name << " op " << op;
            double area = 0.0;
            for (const lPOLY& p : out) {
                EXPECT_EQ(p.flags & PF_OPEN, 0U) << c.name;
                bool cut = false;
                // Each piece needs a vertex near the crossing, not on it, as the crossing may be
                // off the grid: the second case crosses at about (500.75, 500.25).
                p.ForEachVertex([&](lPOINT v) {
                    cut = cut || v.DistanceToD(c.crossing.x, c.crossing.y) <= 8.0;
                });
                EXPECT_TRUE(cut) << c.name << " op " << op;
                area += std::fabs(p.SignedArea());
                if (op == 2) {
                    EXPECT_EQ(p.ComputeOrientation(), 0) << c.name;
                    EXPECT_FALSE(PolySelfIntersects(p, 1)) << c.name;
                    EXPECT_FALSE(p.count <= 4 && IsSliverPolygon(p, 3, 4)) << c.name;
                }
            }
            if (op == 2) {
                // In the third case a block of 700 by 600 and a triangle of 45,000 below it make
                // 465,000. They wind in opposite senses, so the pieces are summed without sign;
                // the margin leaves room for chamfered corners.
                EXPECT_NEAR(area, NonzeroArea(c.points), 2000.0) << c.name;
            }
        }
        EXPECT_EQ(std::vector<std::int32_t>(input.words, input.words + input.used), before)
            << c.name;
    }
}

// A figure of eight whose right lobe runs clockwise: only the left lobe winds
// positively, while the nonzero repair keeps both.
TEST(SelfOverlapRepair, PositiveWindingDropsTheClockwiseLobe) {
    const lPOLY eight = PointPoly({{0, 0}, {200, 200}, {200, 0}, {0, 200}});
    POLY_LIST positive;
    ASSERT_TRUE(RepairByPositiveWinding(eight, positive));
    ASSERT_EQ(positive.size(), 1U);
    EXPECT_NEAR(std::fabs(positive.front().SignedArea()), 10000.0, 100.0);
    // Both lobes have an area of 10,000, so it is the box that shows the left one was kept.
    EXPECT_LE(positive.front().box.maxx, 100);
    POLY_LIST nonzero;
    RepairPolygonOp2(eight, nonzero);
    EXPECT_EQ(nonzero.size(), 2U);
    POLY_LIST none;
    EXPECT_FALSE(
        RepairByPositiveWinding(PointPoly({{0, 0}, {100, 0}, {100, 100}, {0, 100}}), none));
    EXPECT_TRUE(none.empty());
}

} // namespace kv
