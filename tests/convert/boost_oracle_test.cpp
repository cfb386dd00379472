/*
 * Compares the splitting and chaining of draws with results computed independently by
 * Boost.Geometry. One test cuts random draws where they cross and matches the pieces with the
 * oracle's crossing points; the other chains a shuffled outline and matches its area with the
 * oracle's ring. Both feed the same integer coordinates to the board and to the oracle, and fixed
 * seeds make a run repeatable with a given standard library.
 */
#include "convert/draw_chaining.hpp"
#include "convert/draw_splitting.hpp"
#include "convert_board.hpp"

#include <algorithm>
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <boost/geometry/geometries/segment.hpp>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <random>
#include <vector>

namespace kv {

namespace {

namespace bg = boost::geometry;
using OraclePoint = bg::model::d2::point_xy<double>;
using OracleSegment = bg::model::segment<OraclePoint>;

using BoostOracleTest = ConvertBoardTest;

// Measures the distance on each axis separately, so with reach 1 a point diagonally one unit off
// still counts as near.
bool NearEnd(const END_PTS& s, lPOINT p, std::int32_t reach) {
    const auto near = [&](lPOINT q) {
        return std::abs(q.x - p.x) <= reach && std::abs(q.y - p.y) <= reach;
    };
    return near(s.start) || near(s.end);
}

// Every point where Boost.Geometry finds two random draws crossing away
// from their ends is a piece end of both, and nothing else splits them.
TEST_F(BoostOracleTest, PieceEndsAreTheCrossingsBoostFinds) {
    const std::uint32_t d10 = RoundDCode(10, 10);
    std::mt19937 random(23);
    std::uniform_int_distribution<std::int32_t> coordinate(0, 20000);
    std::vector<END_PTS> draws;
    for (int i = 0; i < 60; ++i) {
        const END_PTS s{{coordinate(random), coordinate(random)},
                        {coordinate(random), coordinate(random)}};
        // The vector grows in step with the fixture's list of added elements, so one index names
        // the same draw in both; the maps below are keyed by it.
        draws.push_back(s);
        Draw(s.start, s.end, d10);
    }
    std::map<std::size_t, std::vector<lPOINT>> crossings;
    for (std::size_t i = 0; i < draws.size(); ++i) {
        // Both orders of a pair are visited because a crossing may lie at the end of one draw and
        // in the middle of the other, and then it cuts only the latter.
        for (std::size_t j = 0; j < draws.size(); ++j) {
            const auto oracle = [&](const END_PTS& s) {
                return OracleSegment{{double(s.start.x), double(s.start.y)},
                                     {double(s.end.x), double(s.end.y)}};
            };
            std::vector<OraclePoint> points;
            bg::intersection(oracle(draws[i]), oracle(draws[j]), points);
            // No point means the draws miss each other, and two mean they overlap along a stretch;
            // neither is a single crossing.
            if (i == j || points.size() != 1) {
                continue;
            }
            const lPOINT p{static_cast<std::int32_t>(std::lround(points[0].x())),
                           static_cast<std::int32_t>(std::lround(points[0].y()))};
            if (!NearEnd(draws[i], p, 1)) {
                crossings[i].push_back(p);
            }
        }
    }
    // Guards against a draw set with so few crossings that the comparison would prove little.
    ASSERT_GT(crossings.size(), 20u);

    CListE<DBP> elements;
    FillList(elements);
    EdgeList result;
    SplitAtIntersections(result, elements);
    std::map<std::size_t, std::vector<END_PTS>> pieces;
    for (const EDGE& piece : result.edges) {
        const auto at = std::find(added.begin(), added.end(), piece.element);
        pieces[static_cast<std::size_t>(at - added.begin())].push_back(piece.edge.EndPoints());
    }
    // Equal sizes, together with the lookups below, show that uncut draws give no pieces: a
    // crossed draw without pieces would get an empty entry there and fail its count.
    EXPECT_EQ(pieces.size(), crossings.size());
    for (const auto& [index, points] : crossings) {
        SCOPED_TRACE(index);
        const std::vector<END_PTS>& cut = pieces[index];
        // Three crossings inside a draw must leave four pieces.
        EXPECT_EQ(cut.size(), points.size() + 1);
        for (const lPOINT p : points) {
            // One unit of slack lets the splitter round a crossing differently from the oracle's
            // round to nearest.
            EXPECT_TRUE(std::any_of(cut.begin(), cut.end(),
                                    [&](const END_PTS& s) { return NearEnd(s, p, 1); }))
                << p.x << "," << p.y;
        }
    }
}

// A star-shaped outline of random radii, its draws in shuffled directions,
// chains into one closed polygon of the area Boost.Geometry gives the ring.
TEST_F(BoostOracleTest, ClosedChainHasTheAreaOfItsRing) {
    const std::uint32_t d10 = RoundDCode(10, 20);
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int32_t> radius(2000, 9000);
    constexpr int kCorners = 48;
    std::vector<lPOINT> corners;
    bg::model::polygon<OraclePoint> ring;
    for (int i = 0; i < kCorners; ++i) {
        const double angle = -2 * std::numbers::pi * i / kCorners;
        const double r = radius(random);
        // Rounded before use in either place, so both areas come from identical corners.
        // Neighbouring corners are at least about 261 apart (radius 2000, 7.5 degrees), far more
        // than the draw width of 20.
        corners.push_back({static_cast<std::int32_t>(std::lround(r * std::cos(angle))),
                           static_cast<std::int32_t>(std::lround(r * std::sin(angle)))});
        bg::append(ring.outer(), OraclePoint(corners.back().x, corners.back().y));
    }
    // Closes the ring by repeating its first point and fixes its orientation; the area would
    // otherwise lack the last side.
    bg::correct(ring);
    for (int i = 0; i < kCorners; ++i) {
        const lPOINT a = corners[static_cast<std::size_t>(i)];
        const lPOINT b = corners[static_cast<std::size_t>((i + 1) % kCorners)];
        if (random() % 2 == 0) {
            Draw(a, b, d10);
        } else {
            Draw(b, a, d10);
        }
    }
    CListE<DBP> elements;
    FillList(elements);
    int closed = 0;
    double area = 0;
    int count = 0;
    ChainDrawsToPolygons(
        elements, true, false,
        [&](bool isClosed, const DBP&, const CListE<DBP>& chain, const lPOLY_COLLECTOR& polygon) {
            closed += isClosed ? 1 : 0;
            // Overwritten by each chain, but a count of 48 below means that a single chain holds
            // every draw.
            count = chain.count;
            area = std::abs(polygon.Poly(!isClosed).SignedArea());
            return true;
        });
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(count, kCorners);
    EXPECT_DOUBLE_EQ(area, std::abs(bg::area(ring)));
}

} // namespace

} // namespace kv
