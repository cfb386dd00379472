/*
 * Exercises the operations on finished arcs and edges: lengthening, offsetting, walking, splitting
 * at the axis points, stretching, measuring and transforming. Stored arcs run clockwise with ends
 * relative to the centre, and most expected values follow from that direction. Operations that
 * refuse are also checked for leaving their input as it was. The transform tests depend on a
 * current transform held outside the edge, which they set before the call and clear afterwards.
 */
#include "geometry/arcs/arc_split.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/primitives/point_transforms.hpp"

#include <bit>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace kv {

namespace {

// Derives the quadrant mask from the ends, so that a test states only the geometry and cannot pair
// it with a mask that disagrees.
lARC ArcOf(lPOINT start, lPOINT end, lPOINT centre, std::int32_t radius) {
    lARC arc{start, end, centre, radius, 0};
    arc.ComputeQuadrantMask();
    return arc;
}

TEST(ArcLengthen, HalfCircleClosesOrVanishes) {
    const lARC half = ArcOf({-100, 0}, {100, 0}, ORIGIN, 100);
    lARC grown = half;
    // Adding half a circumference to a half circle closes it. The result is the full-circle form,
    // mask 31 with its start on the axis at (100, 0), rather than an arc whose ends happen to
    // meet.
    EXPECT_TRUE(grown.Lengthen(100 * std::numbers::pi));
    EXPECT_EQ(grown.mask, 31);
    EXPECT_EQ(grown.start, (lPOINT{100, 0}));
    lARC shrunk = half;
    EXPECT_FALSE(shrunk.Lengthen(-100 * std::numbers::pi));
    EXPECT_EQ(shrunk, half);
    lARC quarterMore = half;
    // The added 90 degrees are shared between the ends, 45 each, so both move below the x axis.
    // 100 * cos 45 = 70.71 rounds to 71.
    EXPECT_TRUE(quarterMore.Lengthen(100 * std::numbers::pi / 2));
    EXPECT_EQ(quarterMore.start, (lPOINT{-71, -71}));
    EXPECT_EQ(quarterMore.end, (lPOINT{71, -71}));
}

TEST(EdgeOffset, ArcsCollapseOrRefuseAndSegmentsMoveRight) {
    const lPOLY_EDGE arc{ArcOf({50, 0}, {0, -50}, {7, 9}, 50), EF_ARC};
    lPOLY_EDGE collapsed = arc;
    // A positive offset moves an edge to the right of its direction, which for a clockwise arc is
    // towards the centre. At exactly the radius the arc shrinks to its centre (7, 9) and stops
    // being an arc; anything larger is refused.
    EXPECT_TRUE(collapsed.Offset(50));
    EXPECT_FALSE(collapsed.IsArc());
    EXPECT_EQ(collapsed.EndPoints(), (END_PTS{{7, 9}, {7, 9}}));
    lPOLY_EDGE refused = arc;
    EXPECT_FALSE(refused.Offset(60));
    EXPECT_EQ(refused, arc) << "a failed offset leaves the edge unchanged";
    lPOLY_EDGE outward = arc;
    EXPECT_TRUE(outward.Offset(-10));
    EXPECT_EQ(outward.radius, 60);
    lPOLY_EDGE segment{{{0, 0}, {100, 0}, ORIGIN, 0, 0}, 0};
    EXPECT_TRUE(segment.Offset(10));
    EXPECT_EQ(segment.EndPoints(), (END_PTS{{0, -10}, {100, -10}}));
}

TEST(ArcWalk, HalfDegreeStepsEndExactlyAtTheEnd) {
    const lARC quarter = ArcOf({100000, 0}, {0, -100000}, {5, 5}, 100000);
    std::vector<lPOINT> points;
    int lastFlags = 0;
    // This callback is a plain function without captures, so the counter's address travels through
    // the integer user argument. The count proves that the last flag is raised once.
    quarter.Walk(
        true, 0,
        [](lPOINT, std::intptr_t user, bool last) {
            *reinterpret_cast<int*>(user) += last ? 1 : 0;
        },
        reinterpret_cast<std::intptr_t>(&lastFlags));
    quarter.WalkFn(true, 0, [&points](lPOINT p) { points.push_back(p); });
    // 90 degrees in half-degree steps give 180 points, not 181: the start itself is not reported.
    // The points are absolute, so the last is (0, -100000) plus the centre (5, 5).
    ASSERT_EQ(points.size(), 180U);
    EXPECT_EQ(points.back(), (lPOINT{5, -99995}));
    EXPECT_EQ(lastFlags, 1);
    std::vector<lPOINT> small;
    ArcOf({2, 0}, {0, -2}, ORIGIN, 2).WalkFn(false, 0, [&small](lPOINT p) { small.push_back(p); });
    // At radius 2 many half-degree steps round to the same lattice point, and such repeats must be
    // dropped.
    for (std::size_t i = 1; i < small.size(); ++i) {
        EXPECT_FALSE(small[i] == small[i - 1]);
    }
    EXPECT_EQ(small.back(), (lPOINT{2, 0})) << "counter-clockwise walks end at the start";
}

TEST(ArcSplit, FullCircleAndOneQuadrant) {
    ArcPieceList list;
    SplitArcAtQuadrants(lARC::SetCircle({10, 10}, 5), list);
    ASSERT_EQ(list.Count(), 4U);
    const std::vector<lPOINT> ends = {{0, -5}, {-5, 0}, {0, 5}, {5, 0}};
    std::size_t i = 0;
    for (const lARC& piece : list.pieces) {
        EXPECT_EQ(piece.end, ends[i++]);
        EXPECT_EQ(piece.centre, (lPOINT{10, 10}));
    }
    ArcPieceList single;
    const lARC inside = ArcOf({3, 4}, {4, 3}, ORIGIN, 5);
    SplitArcAtQuadrants(inside, single);
    ASSERT_EQ(single.Count(), 1U);
    EXPECT_EQ(single.pieces.front(), inside);
    // The arc runs clockwise from the top to the bottom, so its three points have the axis
    // crossing (10, 0) in the middle. The terminator can be read: it holds kNoPoint just after the
    // last point.
    const auto [first, terminator] = ArcOf({0, 10}, {0, -10}, ORIGIN, 10).SplitPointsShared(true);
    EXPECT_EQ(terminator - first, 3);
    EXPECT_EQ(first[1], (lPOINT{10, 0}));
    EXPECT_EQ(*terminator, kNoPoint);
}

TEST(ArcSplit, QuadrantPiecesRunBetweenAxisPoints) {
    struct CASE {
        const char* name;
        lARC arc;
        std::vector<lPOINT> ends;
    };
    // Stored arcs run clockwise: (r, 0), (0, -r), (-r, 0), (0, r).
    const CASE cases[] = {
        {"quarter between axis points", ArcOf({100, 0}, {0, -100}, ORIGIN, 100), {{0, -100}}},
        {"three quarters from an axis point",
         ArcOf({100, 0}, {0, 100}, ORIGIN, 100),
         {{0, -100}, {-100, 0}, {0, 100}}},
        {"inside one quadrant", ArcOf({80, -60}, {60, -80}, ORIGIN, 100), {{60, -80}}},
        {"half across two axes",
         ArcOf({60, 80}, {-60, -80}, ORIGIN, 100),
         {{100, 0}, {0, -100}, {-60, -80}}},
        {"full circle started off the axes",
         lARC{{60, 80}, {60, 80}, {5, 5}, 100, kFullCircleMask},
         {{0, -100}, {-100, 0}, {0, 100}, {100, 0}}},
    };
    for (const CASE& test : cases) {
        const std::vector<lARC> pieces = QuadrantArcPieces(test.arc);
        ASSERT_EQ(pieces.size(), test.ends.size()) << test.name;
        // A single piece must start where the arc does. With several, the chain starts from the
        // first piece's own start, because a circle given from (60, 80) is cut from (100, 0)
        // instead. The loop then checks that each piece begins where the one before ended.
        lPOINT from = pieces.size() == 1 ? test.arc.start : pieces.front().start;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].start, from) << test.name << " piece " << i;
            EXPECT_EQ(pieces[i].end, test.ends[i]) << test.name << " piece " << i;
            EXPECT_EQ(pieces[i].centre, test.arc.centre) << test.name;
            // Each piece stays within one quadrant: at most one mask bit.
            EXPECT_LE(std::popcount(unsigned{pieces[i].mask}), 1) << test.name << " piece " << i;
            from = pieces[i].end;
        }
    }
    EXPECT_EQ(QuadrantArcPieces({{60, 80}, {60, 80}, ORIGIN, 100, kFullCircleMask}).front().start,
              (lPOINT{100, 0}))
        << "a circle's quarters start on an axis";
}

TEST(ArcStretch, ZeroOffsetChangesNothingAndAMoveKeepsTheOtherEnd) {
    lARC arc = ArcOf({100, 0}, {0, -100}, ORIGIN, 100);
    const lARC before = arc;
    EXPECT_TRUE(arc.StretchEnd(true, {0, 0}));
    EXPECT_EQ(arc, before);
    // True selects the end, which moves from (0, -100) to (0, -200). The refit may shift the
    // centre, so the fixed start is compared in absolute coordinates.
    EXPECT_TRUE(arc.StretchEnd(true, {0, -100}));
    EXPECT_EQ(arc.start + arc.centre, (lPOINT{100, 0}));
    EXPECT_EQ(arc.end + arc.centre, (lPOINT{0, -200}));
}

TEST(EdgeOrder, CompareAlongAndMeasures) {
    const lPOLY_EDGE segment{{{0, 0}, {100, 0}, ORIGIN, 0, 0}, 0};
    EXPECT_EQ(segment.CompareAlong({10, 0}, {20, 0}), -1);
    // Both points are 10 from the segment's start, and they compare equal even though the second
    // lies off the segment.
    EXPECT_EQ(segment.CompareAlong({10, 0}, {0, 10}), 0);
    const lPOLY_EDGE quarter{ArcOf({100, 0}, {0, -100}, ORIGIN, 100), EF_ARC};
    EXPECT_EQ(quarter.CompareAlong({100, 0}, {71, -71}), -1);
    // The height is the radius less the centre's distance to the chord, 100 * cos 45 = 70.71.
    EXPECT_NEAR(quarter.Height(), 100 - 70.71, 0.01);
    EXPECT_FALSE(quarter.IsMajorArc());
    EXPECT_TRUE(quarter.IsPointNear(71, -71, 1.0));
    // This point is as far from the centre as the one before, but lies outside the quarter that
    // the arc sweeps.
    EXPECT_FALSE(quarter.IsPointNear(-71, -71, 1.0));
    EXPECT_EQ(quarter.TangentAt(100, 0), (lPOINT{0, -100}));
    EXPECT_TRUE(quarter.CrossesBoxBoundary({50, -200, 60, 200}));
    // The box's farthest corner is 70.7 from the centre, inside the radius of 100, so the arc
    // passes round the box without touching it.
    EXPECT_FALSE(quarter.CrossesBoxBoundary({-50, -50, 50, 50}));
}

TEST(EdgeTransform, MirrorKeepsTheArcConsistent) {
    lPOLY_EDGE quarter{ArcOf({100, 0}, {0, -100}, {10, 0}, 100), EF_ARC};
    // The transform is shared state, so it is cleared right after use; otherwise later edges would
    // be mirrored too. Mirroring reverses the turn, which is why the edge gains EF_CCW while its
    // start and end keep their roles.
    SetCurrentTransform(MirrorPointX);
    quarter.Transform(false);
    SetCurrentTransform(nullptr);
    EXPECT_EQ(quarter.flags, EF_ARC | EF_CCW);
    EXPECT_EQ(quarter.StartPoint(), (lPOINT{-110, 0}));
    EXPECT_EQ(quarter.EndPoint(), (lPOINT{-10, -100}));
    EXPECT_EQ(quarter.radius, 100);

    lPOLY_EDGE circle{lARC::SetCircle({10, 0}, 100), EF_ARC};
    SetCurrentTransform(MirrorPointX);
    circle.Transform(false);
    SetCurrentTransform(nullptr);
    EXPECT_TRUE(circle.IsFullCircle()) << "a transformed circle stays a circle";
    EXPECT_EQ(circle.centre, (lPOINT{-10, 0}));
    circle.RotateQuarterTurns(1);
    EXPECT_TRUE(circle.IsFullCircle());
    EXPECT_EQ(circle.centre, (lPOINT{0, -10}));
}

} // namespace

} // namespace kv
