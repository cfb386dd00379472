/*
 * Checks ChainEdgesToPolygons, which joins loose lines and arcs end to end into closed polygons,
 * bridges gaps up to a tolerance and reports the edges it could not use. Most tests build a vector
 * of edges, pass it through Chain and look at the polygons and the report together. Ring makes the
 * edges of a closed outline and Rotated moves its starting point, so a loop can be traced from
 * different edges. Areas are compared by absolute value, so the direction a loop comes out in is
 * left open. The last test covers TurnAngleDegrees alone.
 */
#include "geometry/polygon/edge_chaining.hpp"
#include "poly_test_shapes.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

namespace kv {
namespace {

// The polygons and the report of one run, returned together so that a test can hold the one
// against the other.
struct CHAINED {
    POLY_LIST polys;
    CHAIN_REPORT report;
};

// Copies the edges into the list in the order given, which matters because several tests differ
// only in that order. Both switches are off unless a test asks for them.
CHAINED Chain(const std::vector<lPOLY_EDGE>& edges, std::uint32_t tolerance, bool keepHoles = false,
              bool normalise = false) {
    CListE<lPOLY_EDGE> list;
    for (const lPOLY_EDGE& edge : edges) {
        list.AddTail(edge);
    }
    CHAINED result;
    result.report = ChainEdgesToPolygons(result.polys, list, tolerance, keepHoles, normalise);
    return result;
}

// The edges of the polygon through the points, in order.
std::vector<lPOLY_EDGE> Ring(const std::vector<lPOINT>& points) {
    std::vector<lPOLY_EDGE> edges;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The modulo ties the last point back to the first: for the square, i = 3 gives the edge
        // from (0, 1000) to (0, 0).
        edges.push_back(SegmentEdge(points[i], points[(i + 1) % points.size()]));
    }
    return edges;
}

// Works on its own copy, so the caller's edges keep their order. With n = 1 the second edge comes
// first and the first goes to the end; n must not exceed the number of edges.
std::vector<lPOLY_EDGE> Rotated(std::vector<lPOLY_EDGE> edges, std::size_t n) {
    std::rotate(edges.begin(), edges.begin() + static_cast<std::ptrdiff_t>(n), edges.end());
    return edges;
}

// The clean-up of a closed chain may blunt each corner of a case by a 5-unit
// cut.
constexpr double kCornerCuts = 6 * 12.5;

// With a side of 1000 the area is 1e6, and leaving out one side opens a gap of exactly 1000.
const std::vector<lPOINT> kSquare{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};

// One row of the table below. The area is read only when one polygon is expected, so rows without
// a polygon carry 0 there.
struct CHAIN_CASE {
    std::string name;
    std::vector<lPOLY_EDGE> edges;
    std::uint32_t tolerance;
    std::size_t polygons;
    double area;
    std::int32_t dropped;
};

TEST(EdgeChaining, ClosesLoopsBridgesGapsAndDropsLooseEdges) {
    const auto square = Ring(kSquare);
    const lPOLY_EDGE left = SegmentEdge({0, 1000}, {0, 0});
    // The right and top sides run against the direction of Ring, the other two with it, so the
    // chain has to turn edges round as it joins them.
    std::vector<lPOLY_EDGE> shuffled{SegmentEdge({1000, 1000}, {1000, 0}), left,
                                     SegmentEdge({0, 0}, {1000, 0}),
                                     SegmentEdge({0, 1000}, {1000, 1000})};
    std::vector<lPOLY_EDGE> duplicated = square;
    // The bottom side once more, in the opposite direction. The loop needs just one of the two,
    // hence one dropped edge in the table.
    duplicated.push_back(SegmentEdge({1000, 0}, {0, 0}));
    // Without the left side the ends (0, 1000) and (0, 0) are 1000 apart. Tolerance 999 therefore
    // drops the three edges and 1000 closes them: the limit itself still counts as bridged.
    const std::vector<lPOLY_EDGE> open(square.begin(), square.end() - 1);
    // Two polylines whose joints are 5 apart.
    const std::vector<lPOINT> nearlyMeeting{{0, 0},      {1000, 0}, {1000, 995},
                                            {995, 1000}, {0, 1000}, {0, 5}};
    const std::vector<lPOLY_EDGE> twoPolylines{
        SegmentEdge({0, 0}, {1000, 0}), SegmentEdge({1000, 0}, {1000, 995}),
        SegmentEdge({995, 1000}, {0, 1000}), SegmentEdge({0, 1000}, {0, 5})};
    // The expected area comes from the six points joined directly, so both bridges count as
    // straight edges. The bridge across the corner costs 5 * 5 / 2 = 12.5 of the full square.
    const double twoPolylinesArea = std::abs(PointPoly(nearlyMeeting).SignedArea());
    const std::vector<CHAIN_CASE> cases{
        {"square in order", square, 0, 1, 1e6, 0},
        {"square shuffled, mixed directions", shuffled, 0, 1, 1e6, 0},
        {"duplicated side", duplicated, 0, 1, 1e6, 1},
        {"open polyline, no tolerance", open, 0, 0, 0, 3},
        {"open polyline, tolerance short of the gap", open, 999, 0, 0, 3},
        {"open polyline bridged", open, 1000, 1, 1e6, 0},
        {"two polylines, two bridges", twoPolylines, 10, 1, twoPolylinesArea, 0},
        {"two polylines, gaps too wide", twoPolylines, 4, 0, 0, 4},
    };
    for (const CHAIN_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        const CHAINED result = Chain(c.edges, c.tolerance);
        // This has to stop the test on a mismatch, because front() below needs a polygon in the
        // list.
        ASSERT_EQ(result.polys.size(), c.polygons);
        EXPECT_EQ(result.report.droppedEdges, c.dropped);
        if (c.polygons == 1) {
            // The allowance is 75: six corners, each losing a triangle with legs of 5, which is
            // 12.5.
            EXPECT_NEAR(std::abs(result.polys.front().SignedArea()), c.area, kCornerCuts);
        }
    }
}

// Runs 4 starting edges with 16 direction patterns, 64 inputs for the same square. Tolerance 0
// means the ends must match exactly.
TEST(EdgeChaining, SquareInAnyOrderAndDirection) {
    for (std::size_t start = 0; start < 4; ++start) {
        for (unsigned reversed = 0; reversed < 16; ++reversed) {
            std::vector<lPOLY_EDGE> edges = Rotated(Ring(kSquare), start);
            for (std::size_t i = 0; i < 4; ++i) {
                // Bit i of the pattern decides whether edge i is turned round; pattern 5, for
                // example, turns edges 0 and 2.
                if ((reversed >> i & 1U) != 0) {
                    edges[i].Reverse();
                }
            }
            const CHAINED result = Chain(edges, 0);
            ASSERT_EQ(result.polys.size(), 1U);
            EXPECT_EQ(result.polys.front().count, 4);
            EXPECT_DOUBLE_EQ(std::abs(result.polys.front().SignedArea()), 1e6);
        }
    }
}

TEST(EdgeChaining, DuplicatedSideLeavesNoSpike) {
    std::vector<lPOLY_EDGE> edges = Ring(kSquare);
    // The right side a second time in the same direction. As start runs over five edges, the trace
    // begins once on the original and once on the copy.
    edges.push_back(edges[1]);
    for (std::size_t start = 0; start < edges.size(); ++start) {
        const CHAINED result = Chain(Rotated(edges, start), 0);
        ASSERT_EQ(result.polys.size(), 1U);
        // Walking out and back along the doubled side would add vertices, so a count of 4 shows
        // that no spike was left.
        EXPECT_EQ(result.polys.front().count, 4);
        EXPECT_EQ(result.report.droppedEdges, 1);
    }
}

// A region read from a file whose last vertex was rounded one unit past its
// first: the closing edge turns back over the first edge for that unit. From
// whichever edge and in whichever direction a trace starts, and wherever the
// turn lies, the loop is found.
TEST(EdgeChaining, AClosingEdgeThatTurnsBackOverTheFirstKeepsTheLoop) {
    // The signs mirror the outline into the four quadrants; flipping just one of them also
    // reverses the sense in which it runs.
    for (const lPOINT mirror : {lPOINT{1, 1}, lPOINT{-1, 1}, lPOINT{1, -1}, lPOINT{-1, -1}}) {
        // The last edge goes from (0, -1) up to (0, 0), back over the top unit of the first edge,
        // which runs from (0, 0) down to (0, -1000).
        std::vector<lPOINT> points{{0, 0}, {0, -1000}, {1000, -1000}, {1000, 0}, {0, -1}};
        for (lPOINT& p : points) {
            p = {p.x * mirror.x, p.y * mirror.y};
        }
        for (std::size_t start = 0; start < points.size(); ++start) {
            for (const bool reversed : {false, true}) {
                std::vector<lPOLY_EDGE> edges = Rotated(Ring(points), start);
                if (reversed) {
                    // Reversing the order and turning each edge keeps the chain end to end but
                    // makes it run the other way. Doing only one of the two would break up the
                    // sequence.
                    std::reverse(edges.begin(), edges.end());
                    for (lPOLY_EDGE& edge : edges) {
                        edge.Reverse();
                    }
                }
                const CHAINED result = Chain(edges, 2, true, true);
                ASSERT_EQ(result.polys.size(), 1U)
                    << mirror.x << "," << mirror.y << " " << start << " " << reversed;
                // The sloping top from (1000, 0) to (0, -1) takes a triangle of 500 off the
                // square, so the area is about 999,500 and lies within the allowance.
                EXPECT_NEAR(std::abs(result.polys.front().SignedArea()), 1e6, 1000);
            }
        }
    }
}

// Whichever edge a trace starts from, a loop with a loose edge at one corner
// is still found.
TEST(EdgeChaining, DanglingSegmentIsDroppedAndTheLoopKept) {
    // Both loose edges touch the square with one end only. At that corner a trace has two ways to
    // go on, and for start = 4 it begins on the loose edge itself.
    for (const lPOLY_EDGE& dangling :
         {SegmentEdge({1000, 0}, {2000, -500}), SegmentEdge({0, 1000}, {-1000, 2000})}) {
        std::vector<lPOLY_EDGE> edges = Ring(kSquare);
        edges.push_back(dangling);
        for (std::size_t start = 0; start < edges.size(); ++start) {
            const CHAINED result = Chain(Rotated(edges, start), 0);
            ASSERT_EQ(result.polys.size(), 1U);
            EXPECT_DOUBLE_EQ(std::abs(result.polys.front().SignedArea()), 1e6);
            EXPECT_EQ(result.report.droppedEdges, 1);
        }
    }
}

TEST(EdgeChaining, FullCircleClosesByItself) {
    const lPOLY_EDGE circle{lARC::SetCircle({5000, 5000}, 1000), EF_ARC};
    const CHAINED result = Chain({circle}, 0);
    ASSERT_EQ(result.polys.size(), 1U);
    // The radius is 1000, so the area should be about 3,141,593.
    EXPECT_NEAR(std::abs(result.polys.front().SignedArea()), std::numbers::pi * 1e6, 1e3);
    EXPECT_EQ(result.report.droppedEdges, 0);
}

// A board outline as drawn: lines and quarter arcs of a rounded rectangle,
// two lines stopping short of their arcs, and a loose dimension line.
TEST(EdgeChaining, RoundedOutlineWithGapsGivesOneOutline) {
    // Two lines stop at x = 3497 and x = 3496 instead of 3500, leaving gaps of 3 and 4 that the
    // tolerance of 5 covers. The last line starts at x = 10000, far from the rest.
    const std::vector<lPOLY_EDGE> edges{
        SegmentEdge({500, 0}, {3497, 0}),       ArcEdge({500, 0}, {0, -500}, {3500, 500}, 500),
        SegmentEdge({4000, 500}, {4000, 1500}), ArcEdge({0, 500}, {500, 0}, {3500, 1500}, 500),
        SegmentEdge({3496, 2000}, {500, 2000}), ArcEdge({-500, 0}, {0, 500}, {500, 1500}, 500),
        SegmentEdge({0, 1500}, {0, 500}),       ArcEdge({0, -500}, {-500, 0}, {500, 500}, 500),
        SegmentEdge({10000, 0}, {11000, 0}),
    };
    // The full rectangle less what the four rounded corners cut off: 8,000,000 - 214,602 =
    // 7,785,398. The gaps lie along their lines, so bridging them does not change the area.
    const double expected = 4000.0 * 2000.0 - (4.0 - std::numbers::pi) * 500.0 * 500.0;
    for (std::size_t start = 0; start < edges.size(); ++start) {
        const CHAINED result = Chain(Rotated(edges, start), 5);
        ASSERT_EQ(result.polys.size(), 1U);
        EXPECT_NEAR(std::abs(result.polys.front().SignedArea()), expected, 1.0);
        EXPECT_NE(result.polys.front().flags & PF_ARCS, 0U);
        EXPECT_EQ(result.report.droppedEdges, 1);
        // The outline reaches x = 4000 and the loose line starts at 10000, so the gap is at least
        // 6000. The bridged gaps of 3 and 4 must not show up here.
        EXPECT_GE(result.report.smallestGap, 6000U);
    }
}

TEST(EdgeChaining, ReportsTheSmallestGapOfDroppedEdges) {
    const CHAINED result =
        Chain({SegmentEdge({0, 0}, {100, 0}), SegmentEdge({300, 0}, {400, 0})}, 0);
    EXPECT_TRUE(result.polys.empty());
    EXPECT_EQ(result.report.droppedEdges, 2);
    // The facing ends are 200 apart, at x = 100 and x = 300. The range leaves room for how the gap
    // is measured; the place is only tied to the line y = 0 that both segments share.
    EXPECT_GE(result.report.smallestGap, 200U);
    EXPECT_LE(result.report.smallestGap, 300U);
    EXPECT_EQ(result.report.smallestGapAt.y, 0);
}

TEST(EdgeChaining, EmptyInputGivesNothing) {
    POLY_LIST out;
    // A polygon already in the output list must be gone afterwards, even though there are no edges
    // to chain.
    out.push_back(SquarePoly(0, 0, 100));
    const CListE<lPOLY_EDGE> none;
    const CHAIN_REPORT report = ChainEdgesToPolygons(out, none, 10, true, true);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(report.droppedEdges, 0);
    // The largest unsigned value stands for no gap found, so a real gap always compares smaller or
    // equal.
    EXPECT_EQ(report.smallestGap, 0xFFFFFFFFU);
}

TEST(EdgeChaining, TurnAngleScalesByTheFullTurnLessOne) {
    // A quarter turn is 2^30 steps, and the divisor is 2^32 - 1 instead of 2^32, so the result is
    // a hair above 90 degrees.
    const double quarter = 1073741824.0 * 360.0 / 4294967295.0;
    EXPECT_DOUBLE_EQ(TurnAngleDegrees({0, 1}, {1, 0}), quarter);
    EXPECT_DOUBLE_EQ(TurnAngleDegrees({0, -1}, {1, 0}), -quarter);
    // A half turn could carry either sign; it is expected as the negative one, about -180. The
    // next line shows that the length of a direction has no influence.
    EXPECT_DOUBLE_EQ(TurnAngleDegrees({-1, 0}, {1, 0}), -2 * quarter);
    EXPECT_DOUBLE_EQ(TurnAngleDegrees({5, 0}, {1, 0}), 0.0);
}

} // namespace
} // namespace kv
