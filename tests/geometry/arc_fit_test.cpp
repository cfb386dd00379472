/*
 * Checks how an arc whose ends are not equally far from its centre gets a usable integer centre
 * and radius, and how edges build on that fit. An lARC keeps start and end relative to its centre,
 * so the tests add the centre back to see whether the real end points stayed put. The later tests
 * go from fitting to finding a centre by radius, to full circles, and to three-point edges and
 * edges whose ends are moved.
 */
#include "geometry/arcs/arc_fit.hpp"
#include "geometry/arcs/poly_edge.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kv {

namespace {

// The ends lie 1000 and 1001 from the centre. Moving the centre to (-1, 0) makes them (1001, 0)
// and (1, -1001) relative to it, both 1001 after rounding, while the absolute points stay where
// they were.
TEST(FitArc, ShortArcMovesTheCentreOntoTheBisector) {
    lARC arc{{1000, 0}, {0, -1001}, ORIGIN, 0, 0};
    EXPECT_TRUE(arc.FitArc());
    EXPECT_EQ(arc.centre, (lPOINT{-1, 0}));
    EXPECT_EQ(arc.radius, 1001);
    EXPECT_EQ(arc.start + arc.centre, (lPOINT{1000, 0}));
    EXPECT_EQ(arc.end + arc.centre, (lPOINT{0, -1001}));
}

TEST(FitArc, CentresRadiiAndUntouchedCases) {
    lARC uneven{{3, 0}, {0, -1}, ORIGIN, 0, 0};
    EXPECT_TRUE(uneven.FitArc());
    EXPECT_EQ(uneven.centre, (lPOINT{1, 2}));
    EXPECT_EQ(uneven.radius, 3);
    // The ends are replaced before the call, so the fit sees (2, 0) and (0, -2), both 2 from the
    // centre, and has no reason to move it.
    lARC shortChord{{1, 0}, {0, -3}, {50, 50}, 0, 0};
    shortChord.start = {2, 0};
    shortChord.end = {0, -2};
    EXPECT_FALSE(shortChord.FitArc());
    EXPECT_EQ(shortChord.centre, (lPOINT{50, 50}));
    lARC even{{100, 0}, {0, -100}, ORIGIN, 0, 0};
    // False means that the centre did not move, not that nothing was written: the radius still
    // goes from 0 to 100.
    EXPECT_FALSE(even.FitArc());
    EXPECT_EQ(even.radius, 100);
}

TEST(FitArc, InconsistentArcRaisesTheTypedErrorNotASystemError) {
    // Ends far outside the valid range: no lattice centre can serve both.
    lARC arc{{1220177195, -1452879663}, {1885467162, -1760008894}, ORIGIN, 0, 0};
    try {
        arc.FitArc();
        FAIL() << "no error";
    } catch (const BadArcError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("Inconsistent arc"), std::string::npos);
        EXPECT_NE(text.find("start (1220177195, -1452879663)"), std::string::npos);
        EXPECT_EQ(text.find("System error"), std::string::npos);
    }
    lARC again{{1220177195, -1452879663}, {1885467162, -1760008894}, ORIGIN, 0, 0};
    EXPECT_THROW(again.FitArc(), std::runtime_error) << "guards for system errors still take it";
}

TEST(FitArc, EndsBeyondTheIntegerRadiusTryNoCentreOfThatRadius) {
    // Both ends about 2.26e9 from the centre, a thousand units apart.
    lARC arc{{-1600000500, -1599999500}, {-1599999500, -1600000500}, ORIGIN, 0, 0};
    // The distance exceeds 2147483647, the largest 32-bit radius. The result is a plain false with
    // the centre kept, not the error raised for inconsistent ends.
    EXPECT_FALSE(arc.FitArc());
    EXPECT_EQ(arc.centre, ORIGIN);
}

TEST(ArcCentreFromRadius, TooShortRadiusAndTurnChoice) {
    // A radius of half the chord leaves one possible centre, the middle of the chord.
    const DPOINT mid = ArcCentreFromRadius(0, 0, 100, 0, 50, nullptr, false);
    EXPECT_EQ(mid.x, 50.0);
    EXPECT_EQ(mid.y, 0.0);
    // The centre lies sqrt(100 * 100 - 50 * 50) = 86.6025 from the chord's middle, and the flag
    // picks the side.
    const DPOINT b = ArcCentreFromRadius(0, 0, 0, 100, 100, nullptr, false);
    EXPECT_NEAR(b.x, -86.6025, 1e-3);
    EXPECT_EQ(b.y, 50.0);
    EXPECT_NEAR(ArcCentreFromRadius(0, 0, 0, 100, 100, nullptr, true).x, 86.6025, 1e-3);
    // A given point decides the side instead: with the same false flag the centre now lands on the
    // point's side, at positive x.
    const lPOINT right{10, 50};
    EXPECT_NEAR(ArcCentreFromRadius(0, 0, 0, 100, 100, &right, false).x, 86.6025, 1e-3);
}

TEST(InitArc, CoincidentEndsMakeAFullCircle) {
    lARC arc{{30, 40}, {30, 40}, {5, 5}, 0, 0};
    EXPECT_FALSE(arc.InitArc(false));
    EXPECT_EQ(arc.radius, 50);
    EXPECT_EQ(arc.mask, 31);
    lARC point{{0, 0}, {0, 0}, {5, 5}, 7, 0};
    point.InitArc(true);
    EXPECT_EQ(point.mask, 32) << "radius 0: no circle, but the twin bit";
}

TEST(ThreePointEdge, ArcsCirclesAndDegenerateCases) {
    const lPOLY_EDGE straight({0, 0}, {5, 5}, {10, 10});
    EXPECT_FALSE(straight.IsArc());
    EXPECT_EQ(straight.EndPoints(), (END_PTS{{0, 0}, {10, 10}}));
    const lPOLY_EDGE circle({10, 0}, {-10, 0}, {10, 0});
    EXPECT_TRUE(circle.IsFullCircle());
    EXPECT_EQ(circle.centre, ORIGIN);
    EXPECT_EQ(circle.radius, 10);
    const lPOLY_EDGE point({3, 3}, {3, 3}, {3, 3});
    EXPECT_FALSE(point.IsArc());
    EXPECT_TRUE(point.IsDegenerate());
    // Counter-clockwise through the top; stored in stated order.
    const lPOLY_EDGE upper({100, 0}, {0, 100}, {-100, 0});
    EXPECT_EQ(upper.flags, EF_ARC | EF_CCW);
    EXPECT_EQ(upper.centre, ORIGIN);
    EXPECT_EQ(upper.StartPoint(), (lPOINT{100, 0}));
    EXPECT_EQ(upper.mask, 32 | 8);
    const lPOLY_EDGE lower({100, 0}, {0, -100}, {-100, 0});
    EXPECT_EQ(lower.flags, EF_ARC);
    EXPECT_EQ(lower.mask, 2);
}

TEST(EdgeEnds, SetEndPointRefitsOrCollapses) {
    lPOLY_EDGE arc({100, 0}, {0, -100}, {-100, 0});
    arc.SetEndPoint(1, {0, 100});
    EXPECT_EQ(arc.EndPoint(), (lPOINT{0, 100}));
    EXPECT_EQ(arc.radius, 100);
    // Moving the end onto the start must give a zero-length segment, although coincident ends of
    // an arc can also stand for a full circle.
    arc.SetEndPoint(1, {100, 0});
    EXPECT_FALSE(arc.IsArc());
    EXPECT_EQ(arc.EndPoints(), (END_PTS{{100, 0}, {100, 0}}));
    lPOLY_EDGE segment{{{0, 0}, {5, 0}, ORIGIN, 0, 0}, 0};
    segment.SetEndPoint(0, {1, 1});
    EXPECT_EQ(segment.start, (lPOINT{1, 1}));
}

} // namespace

} // namespace kv
