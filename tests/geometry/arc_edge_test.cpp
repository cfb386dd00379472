/*
 * Checks arcs and polygon edges: quadrants, axis point masks, boxes, sweeps, reversal, points
 * along an edge and conversion to and from words. An arc stores its ends relative to its centre
 * and runs clockwise from start to end, while a straight edge stores absolute ends. A
 * counter-clockwise edge can be stored as its clockwise twin, marked by flags and a mask bit, and
 * its accessors then answer in the stated direction. The mask is computed from the ends and must
 * be there before a box is asked for.
 */
#include "geometry/arcs/arc.hpp"
#include "geometry/arcs/poly_edge.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace kv {

namespace {

// The radius is always 10, even for ends that do not lie on that circle; the mask starts at 0 and
// is filled in from the ends.
lARC ArcAboutOrigin(lPOINT start, lPOINT end) {
    lARC arc{start, end, ORIGIN, 10, 0};
    arc.ComputeQuadrantMask();
    return arc;
}

TEST(Quadrants, AxisVectorsFollowTheirConvention) {
    EXPECT_EQ(QuadrantOfVector({0, 0}), 2);
    EXPECT_EQ(QuadrantOfVectorEnd({0, 0}), 1);
    // Quadrants count clockwise from 0 at the upper right. A start on an axis belongs to the
    // quadrant that clockwise travel enters, an end to the one it leaves: (1, 0) is 1 as a start
    // and 0 as an end.
    const struct {
        lPOINT v;
        int start, end;
    } cases[] = {{{1, 1}, 0, 0},  {{1, 0}, 1, 0},  {{1, -1}, 1, 1}, {{0, 1}, 0, 3},
                 {{0, -1}, 2, 1}, {{-1, 1}, 3, 3}, {{-1, 0}, 3, 2}, {{-1, -1}, 2, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(QuadrantOfVector(c.v), c.start) << c.v.x << "," << c.v.y;
        EXPECT_EQ(QuadrantOfVectorEnd(c.v), c.end) << c.v.x << "," << c.v.y;
    }
}

TEST(Arc, QuadrantMasksCountOnlyAxisPointsPassedStrictly) {
    // The bits stand for the axis points clockwise from the right: 1 right, 2 bottom, 4 left, 8
    // top. From (10, 0) to (0, 10) the arc passes bottom and left, 2 + 4 = 6. From (7, 7) to (7,
    // 8) it goes nearly all the way round, hence 15.
    const struct {
        lPOINT start, end;
        int mask;
    } cases[] = {{{10, 0}, {0, -10}, 0}, {{0, 10}, {0, -10}, 1}, {{10, 0}, {0, 10}, 6},
                 {{0, 10}, {10, 0}, 0},  {{-10, 0}, {10, 0}, 8}, {{10, 0}, {-10, 0}, 2},
                 {{7, 7}, {7, 8}, 15},   {{10, 0}, {10, 0}, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(ArcAboutOrigin(c.start, c.end).mask, c.mask)
            << c.start.x << "," << c.start.y << " -> " << c.end.x << "," << c.end.y;
    }
}

TEST(Arc, BoxGrowsByThePassedAxisPoints) {
    EXPECT_EQ(ArcAboutOrigin({10, 0}, {0, 10}).BBox(), (lRECT{-10, -10, 10, 10}));
    EXPECT_EQ(ArcAboutOrigin({0, 10}, {0, -10}).BBox(), (lRECT{0, -10, 10, 10}));
    lARC moved = ArcAboutOrigin({10, 0}, {0, -10});
    // The mask depends on the relative ends alone, so it stays valid when the centre moves.
    moved.centre = {100, 200};
    EXPECT_EQ(moved.BBox(), (lRECT{100, 190, 110, 200}));
    // A negative radius gives the same box as a positive one, here 5 - 3 to 5 + 3.
    EXPECT_EQ(lARC::SetCircle({5, 5}, -3).BBox(), (lRECT{2, 2, 8, 8}));
}

TEST(Arc, SweepAndHalfTurn) {
    EXPECT_DOUBLE_EQ(ArcAboutOrigin({10, 0}, {0, -10}).Sweep(), std::numbers::pi / 2);
    // Clockwise from the bottom to the right is the long way round, three quarters of a turn.
    EXPECT_DOUBLE_EQ(ArcAboutOrigin({0, -10}, {10, 0}).Sweep(), 3 * std::numbers::pi / 2);
    // Equal ends alone make an empty arc; a full turn needs the circle that SetCircle builds.
    EXPECT_EQ(ArcAboutOrigin({10, 0}, {10, 0}).Sweep(), 0);
    EXPECT_DOUBLE_EQ(lARC::SetCircle(ORIGIN, 10).Sweep(), kTwoPi);
    EXPECT_TRUE(ArcAboutOrigin({0, -10}, {10, 0}).IsMoreThanHalfTurn());
    EXPECT_FALSE(ArcAboutOrigin({10, 0}, {0, -10}).IsMoreThanHalfTurn());
}

TEST(Arc, RadiusFromEndsTakesTheLonger) {
    // The ends lie 5 and 6 from the centre.
    lARC arc{{3, 4}, {0, -6}, ORIGIN, 0, 0};
    arc.SetRadiusFromEnds();
    EXPECT_EQ(arc.radius, 6);
}

// The quarter circle of radius 10 from (10, 0) clockwise to (0, -10) about
// (100, 100), stated counter-clockwise from (0, -10) to (10, 0) when ccw.
lPOLY_EDGE QuarterArc(bool ccw) {
    lPOLY_EDGE edge{{{10, 0}, {0, -10}, {100, 100}, 10, 0}, EF_ARC};
    edge.ComputeQuadrantMask();
    if (ccw) {
        // start and end keep their clockwise order; only the flags and the mask bit say that the
        // edge is stated the other way.
        edge.flags = EF_ARC | EF_CCW | EF_NORMALIZED;
        edge.mask |= kTwinMaskBit;
    }
    return edge;
}

TEST(PolyEdge, StatedEndsOfAStoredTwin) {
    const lPOLY_EDGE ccw = QuarterArc(true);
    // The stated start is the stored end, (0, -10), plus the centre (100, 100).
    EXPECT_EQ(ccw.StartPoint(), (lPOINT{100, 90}));
    EXPECT_EQ(ccw.EndPoint(), (lPOINT{110, 100}));
    EXPECT_EQ(ccw.StartWords(), (lPOINT{0, -10}));
    EXPECT_EQ(ccw.ChordVector(), (lPOINT{10, 10}));
    EXPECT_DOUBLE_EQ(ccw.Sweep(), std::numbers::pi / 2);

    lPOLY_EDGE stated = ccw;
    // Puts the stored ends into stated order and returns true; the second call below finds nothing
    // left to change and returns false.
    EXPECT_TRUE(stated.DenormalizeDirection());
    EXPECT_EQ(stated.StartWords(), stated.start);
    EXPECT_EQ(stated.EndPoints(), ccw.EndPoints());
    EXPECT_DOUBLE_EQ(stated.Length(), ccw.Length());
    EXPECT_FALSE(stated.DenormalizeDirection());
}

TEST(PolyEdge, ReversingTwiceRestoresTheEdge) {
    lPOLY_EDGE straight{{{1, 2}, {3, 4}, ORIGIN, 0, 0}, 0};
    lPOLY_EDGE edge = straight;
    edge.Reverse();
    EXPECT_EQ(edge.StartPoint(), (lPOINT{3, 4}));
    edge.Reverse();
    EXPECT_EQ(edge, straight);

    const lPOLY_EDGE plain = QuarterArc(false);
    edge = plain;
    edge.Reverse();
    EXPECT_EQ(edge.StartPoint(), plain.EndPoint());
    // The reversed arc keeps its ends in stated order, so it is counter-clockwise without being a
    // normalised twin.
    EXPECT_EQ(edge.flags, EF_ARC | EF_CCW);
    edge.Reverse();
    EXPECT_EQ(edge, plain);

    // A normalised arc comes back in stated order without the normalised flag.
    const lPOLY_EDGE twin = QuarterArc(true);
    edge = twin;
    edge.Reverse();
    EXPECT_EQ(edge.StartPoint(), twin.EndPoint());
    EXPECT_EQ(edge.EndPoint(), twin.StartPoint());
    edge.Reverse();
    lPOLY_EDGE expected = twin;
    expected.DenormalizeDirection();
    EXPECT_EQ(edge, expected);
}

TEST(PolyEdge, LengthAndPointAtAgreeOnAQuarterArc) {
    for (const bool ccw : {false, true}) {
        const lPOLY_EDGE edge = QuarterArc(ccw);
        EXPECT_DOUBLE_EQ(edge.Length(), 10 * std::numbers::pi / 2);
        const DPOINT start = edge.PointAt(0);
        const DPOINT end = edge.PointAt(1);
        EXPECT_NEAR(start.x, edge.StartPoint().x, 1e-9);
        EXPECT_NEAR(start.y, edge.StartPoint().y, 1e-9);
        EXPECT_NEAR(end.x, edge.EndPoint().x, 1e-9);
        EXPECT_NEAR(end.y, edge.EndPoint().y, 1e-9);
        // A tenth of the way along, the chord to the start spans a tenth of the arc.
        const DPOINT tenth = edge.PointAt(0.1);
        const double chord = std::hypot(tenth.x - start.x, tenth.y - start.y);
        // A chord is 2r * sin(angle / 2). The first division by 10 takes a tenth of the length,
        // the second divides by the radius to get the angle.
        EXPECT_NEAR(chord, 2 * 10 * std::sin(edge.Length() / 10 / 10 / 2), 1e-9);
        // Halfway lies 7.07 right of and below the centre, so (107.07, 92.93) rounds to (107, 93).
        EXPECT_EQ(edge.MidPoint(), (lPOINT{107, 93}));
    }
    // A fraction above 1 is held at the end of the arc, (100, 90).
    const DPOINT clamped = QuarterArc(false).PointAt(7);
    EXPECT_NEAR(clamped.x, 100, 1e-9);
}

TEST(PolyEdge, ChordCollapseAndDegenerate) {
    lPOLY_EDGE edge = QuarterArc(true);
    edge.ArcToChord();
    EXPECT_EQ(edge.flags, 0U);
    // The chord is a straight edge, so its ends become absolute, in stated order, and the centre
    // is reset.
    EXPECT_EQ(edge.EndPoints(), (END_PTS{{100, 90}, {110, 100}}));
    EXPECT_EQ(edge.centre, ORIGIN);
    EXPECT_EQ(edge.Length(), std::hypot(10, 10));
    edge.CollapseToEnd();
    EXPECT_TRUE(edge.IsDegenerate());

    lPOLY_EDGE circle{lARC::SetCircle({5, 5}, 0), EF_ARC};
    EXPECT_TRUE(circle.IsFullCircle());
    EXPECT_TRUE(circle.IsDegenerate());
    // Changing the radius alone is enough, so the radius decides whether a full circle is
    // degenerate.
    circle.radius = 4;
    EXPECT_FALSE(circle.IsDegenerate());
}

TEST(PolyEdge, FullCircleMidPointIsOppositeTheStart) {
    const lPOLY_EDGE circle{lARC::SetCircle({5, 5}, 3), EF_ARC};
    EXPECT_EQ(circle.MidPoint(), (lPOINT{2, 5}));
    EXPECT_DOUBLE_EQ(circle.Length(), 3 * kTwoPi);
    EXPECT_EQ(circle.BBox(), (lRECT{2, 2, 8, 8}));
}

TEST(PolyEdge, ArcWordsRoundTrip) {
    const std::array<std::int32_t, 5> words{ARC_MARK, 100, 100, 10, 3};
    const lPOLY_EDGE edge = lPOLY_EDGE::FromArcWords(words, {{100, 90}, {110, 100}});
    EXPECT_EQ(edge.flags, EF_ARC | EF_CCW);
    // This quarter passes no axis point strictly between its ends, so the twin bit stands alone.
    EXPECT_EQ(edge.mask, kTwinMaskBit);
    EXPECT_EQ(edge.start, (lPOINT{0, -10}));
    EXPECT_EQ(edge.ToArcWords(), words);
    EXPECT_TRUE(edge.IsEndPoint(110, 100));
    // The test takes absolute coordinates; (10, 0) is the same end relative to the centre and is
    // refused.
    EXPECT_FALSE(edge.IsEndPoint(10, 0));
}

TEST(PolyEdge, TranslateMovesEndsOrCentre) {
    lPOLY_EDGE straight{{{1, 2}, {3, 4}, ORIGIN, 0, 0}, 0};
    straight.Translate({10, 20});
    EXPECT_EQ(straight.EndPoints(), (END_PTS{{11, 22}, {13, 24}}));
    lPOLY_EDGE arc = QuarterArc(false);
    arc.Translate({10, 20});
    // Only the centre moves, because the ends are relative to it.
    EXPECT_EQ(arc.centre, (lPOINT{110, 120}));
    EXPECT_EQ(arc.start, (lPOINT{10, 0}));
    arc.TranslateBack({10, 20});
    EXPECT_EQ(arc, QuarterArc(false));
}

} // namespace

} // namespace kv
