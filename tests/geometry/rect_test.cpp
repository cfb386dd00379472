/*
 * Pins down the integer box and the two-point segment, whose edge cases other geometry relies on:
 * empty and inverted boxes, contact without overlap, halves, and coordinates at the 32-bit limits.
 * Expected values are written out by hand, and several tests reuse one box through a chain of
 * changes, so their steps depend on the order. The segment tests cover matching in either
 * direction, splitting overlaps and scaling. The value 0x7FFFFFFF stands for a missing coordinate
 * in the conversions to and from doubles.
 */
#include "geometry/arcs/arc.hpp"
#include "geometry/primitives/rec16_list.hpp"
#include "geometry/primitives/rect.hpp"
#include "geometry/primitives/segment_records.hpp"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace kv {

namespace {

TEST(Rect, EmptyBoxUnionsAndIncludesToTheOtherBox) {
    const lRECT box{1, 2, 3, 4};
    // The empty box is the neutral element: joined with a box it gives that box, and its first
    // point becomes a box of no size.
    EXPECT_EQ(lRECT::Union(kEmptyRect, box), box);
    lRECT grown = kEmptyRect;
    grown.IncludePoint(5, 6);
    EXPECT_EQ(grown, (lRECT{5, 6, 5, 6}));
    grown = kEmptyRect;
    grown.Include(box);
    EXPECT_EQ(grown, box);
}

TEST(Rect, DisjointIntersectionComesOutInvertedAndIsIgnored) {
    // The larger low side is x = 20 and the smaller high side x = 10, so the result has minx above
    // maxx.
    const lRECT common = lRECT::Intersection({0, 0, 10, 10}, {20, 0, 30, 10});
    EXPECT_TRUE(common.IsInverted());
    lRECT box{0, 0, 10, 10};
    box.Include(common);
    EXPECT_EQ(box, (lRECT{0, 0, 10, 10}));
    box.Include(kEmptyRect);
    EXPECT_EQ(box, (lRECT{0, 0, 10, 10}));
}

TEST(Rect, TouchingBoxes) {
    const lRECT a{0, 0, 10, 10};
    const lRECT b{10, 0, 20, 10};
    // A shared edge is contact but not overlap, so IsDisjoint and NoAreaOverlap part ways here.
    EXPECT_FALSE(a.IsDisjoint(b));
    EXPECT_TRUE(a.NoAreaOverlap(b));
    EXPECT_FALSE(a.OverlapsArea(b));
    EXPECT_EQ(a.OverlapKind(b), 0);
    // The gap between x = 10 and x = 12 is 2. A margin equal to the gap already counts as contact.
    EXPECT_TRUE(a.IsDisjointMargin({12, 0, 20, 10}, 1));
    EXPECT_FALSE(a.IsDisjointMargin({12, 0, 20, 10}, 2));
}

TEST(Rect, OverlapKinds) {
    // The kinds are 0 for no common area, 1 for a partial overlap, 2 when box lies within the
    // other and 3 when the other lies within box. Equal boxes satisfy both of the last two and
    // give 2.
    const lRECT box{0, 0, 10, 10};
    const struct {
        lRECT other;
        int kind;
    } cases[] = {{{0, 0, 10, 10}, 2}, {{-5, -5, 20, 20}, 2}, {{2, 2, 8, 8}, 3},
                 {{5, 5, 20, 20}, 1}, {{-5, 2, 5, 8}, 1},    {{20, 20, 30, 30}, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(box.OverlapKind(c.other), c.kind) << c.other.minx << "," << c.other.miny;
    }
    EXPECT_TRUE((lRECT{2, 2, 8, 8}).IsStrictlyInside(box));
    EXPECT_FALSE((lRECT{0, 2, 8, 8}).IsStrictlyInside(box));
    EXPECT_TRUE((lRECT{0, 2, 8, 8}).IsInside(box));
}

TEST(Rect, SidesAndCorners) {
    const lRECT box{0, 0, 10, 20};
    // Sides are numbered 0 bottom, 1 right, 2 top, 3 left. A corner belongs to the side that
    // starts there going counter-clockwise, so (10, 0) is on side 1 and not 0.
    EXPECT_EQ(box.SideOfPoint(10, 0), 1);
    EXPECT_EQ(box.SideOfPoint(0, 20), 3);
    EXPECT_EQ(box.SideOfPoint(0, 0), 0);
    EXPECT_EQ(box.SideOfPoint(10, 20), 2);
    EXPECT_EQ(box.SideOfPoint(5, 0), 0);
    EXPECT_EQ(box.SideOfPoint(5, 20), 2);
    EXPECT_EQ(box.SideOfPoint(5, 5), -1);
    EXPECT_EQ(box.SideThroughPoint(10, 5), (END_PTS{{10, 0}, {10, 20}}));
    // A point on no side yields a segment of two zero points, which looks the same as a real point
    // at the origin.
    EXPECT_EQ(box.SideThroughPoint(5, 5), (END_PTS{{0, 0}, {0, 0}}));
    // Direction does not matter, but the segment must cover the whole side: ending at y = 1 is not
    // enough.
    EXPECT_TRUE(box.HasSide({{10, 20}, {10, 0}}));
    EXPECT_FALSE(box.HasSide({{10, 20}, {10, 1}}));
    // With false the corners go clockwise, up the left side first, opposite to VisitCorners.
    EXPECT_EQ(box.Corners(false)[1], (lPOINT{0, 20}));
    std::vector<lPOINT> visited;
    box.VisitCorners([&](lPOINT p) { visited.push_back(p); });
    EXPECT_EQ(visited, (std::vector<lPOINT>{{0, 0}, {10, 0}, {10, 20}, {0, 20}}));
    EXPECT_TRUE(box.OnBoundary({10, 7}));
    EXPECT_FALSE(box.OnBoundary({10, 21}));
    EXPECT_FALSE(box.OnBoundary({5, 7}));
}

TEST(Rect, ShapingOperations) {
    // Half sizes truncate: 5 / 2 gives 2 and -3 / 2 gives -1, so a negative height comes out as an
    // inverted box.
    EXPECT_EQ(lRECT::CentredBox(5, -3), (lRECT{-2, 1, 2, -1}));
    lRECT box{0, 0, 10, 20};
    // Cuts the box down to the largest part centred on the point: 2 is the shorter distance in x
    // and 5 in y, hence 0 to 4 and 10 to 20.
    EXPECT_TRUE(box.CentreOn(2, 15));
    EXPECT_EQ(box, (lRECT{0, 10, 4, 20}));
    EXPECT_FALSE(box.CentreOn(50, 50));
    box = {0, 0, 10, 10};
    // The centre (5, 5) stays, and the distances to the point, 3 and 4, become the half sizes.
    box.SymmetricThrough(8, 1);
    EXPECT_EQ(box, (lRECT{2, 1, 8, 9}));
    box = {0, 0, 10, 10};
    EXPECT_TRUE(box.ShrinkToward(8, 2));
    EXPECT_EQ(box, (lRECT{2, 2, 8, 8}));
    // The box is now 2 to 8, so (5, 5) is its centre and nothing would be left.
    EXPECT_FALSE(box.ShrinkToward(5, 5));
    box = {1, 2, 3, 4};
    box.TurnLeft();
    // A left turn about the origin sends (x, y) to (-y, x), so the old y range 2 to 4 becomes x
    // from -4 to -2.
    EXPECT_EQ(box, (lRECT{-4, 1, -2, 3}));
    box.TurnRight();
    EXPECT_EQ(box, (lRECT{1, 2, 3, 4}));
    box.InflateD(0.5);
    // The sides land on 0.5, 1.5, 3.5 and 4.5, and halves round away from zero.
    EXPECT_EQ(box, (lRECT{1, 2, 4, 5}));
    box.InflateXY(1, -1);
    EXPECT_EQ(box, (lRECT{0, 3, 5, 4}));
}

TEST(Rect, FromDoublesMarksMissingPoints) {
    const double inf = std::numeric_limits<double>::infinity();
    // One infinite coordinate marks the whole point as missing, so the 0 beside it is lost too.
    EXPECT_EQ(lRECT::FromDoubles({1.5, -1.5}, {inf, 0}), (lRECT{2, -2, 0x7FFFFFFF, 0x7FFFFFFF}));
}

TEST(Rect, CentreTruncatesTowardZeroAndSurvivesTheLimits) {
    // -3 / 2 gives -1 and 7 / 2 gives 3.
    const lPOINT odd = (lRECT{-3, 2, 0, 5}).Centre();
    EXPECT_EQ(odd, (lPOINT{-1, 3}));
    const lPOINT widest = (lRECT{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}).Centre();
    EXPECT_EQ(widest, (lPOINT{0, 0}));
    // The sum of the two sides does not fit 32 bits and has to be formed in a wider type.
    const lPOINT top = (lRECT{INT32_MAX - 2, INT32_MAX - 1, INT32_MAX, INT32_MAX}).Centre();
    EXPECT_EQ(top, (lPOINT{INT32_MAX - 1, INT32_MAX - 1}));
}

TEST(Rect, EmptyBoxStaysEmptyWhenMovedOrGrown) {
    EXPECT_EQ(kEmptyRect.Translated({5, -5}), kEmptyRect);
    EXPECT_EQ(kEmptyRect.TranslatedBack({5, -5}), kEmptyRect);
    lRECT box = kEmptyRect;
    box.Inflate(10);
    EXPECT_EQ(box, kEmptyRect);
    box.InflateD(-2.5);
    EXPECT_EQ(box, kEmptyRect);
    // Translation clamps: 1 + INT32_MAX stays at INT32_MAX, so the box loses its width instead of
    // wrapping round.
    EXPECT_EQ((lRECT{0, 0, 1, 1}).Translated({INT32_MAX, INT32_MIN}),
              (lRECT{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN + 1}));
}

TEST(Segments, ComparisonsAndMatches) {
    const END_PTS s{{0, 0}, {10, 0}};
    const END_PTS r{{10, 0}, {0, 0}};
    EXPECT_TRUE(SameSegment(s, r));
    EXPECT_EQ(CompareSegmentsUnordered(s, r), 0);
    EXPECT_EQ(CompareRects(s, r), -1);
    EXPECT_TRUE(RectLess({0, 0, 1, 1}, {0, 0, 1, 2}));
    // The result is a mask, 1 for the first end and 2 for the second; a segment of one point
    // matches both and gives 3.
    EXPECT_EQ(MatchSegmentEnd(s, {10, 0}), 2);
    EXPECT_EQ(MatchSegmentEnd(SegmentAtPoint({3, 3}), {3, 3}), 3);
    // The tolerance applies to each axis by itself: a point 1 off in both x and y is still near at
    // tolerance 1.
    EXPECT_EQ(NearSegmentEnd(s, 1, -1, 1), 1);
    EXPECT_TRUE(SegmentsNear(s, 1, {{11, 1}, {1, 0}}));
    // SegmentsNear also tries the ends swapped, SegmentEndsNear pairs them only in the given
    // order.
    EXPECT_FALSE(SegmentEndsNear(s, 1, {{11, 1}, {1, 0}}));
    EXPECT_EQ(SharedEndsMask(s, {{10, 0}, {5, 5}}), 2);
    EXPECT_EQ(SharedEndsCount(s, r), 2);
}

TEST(Segments, OrientToSharedEnd) {
    const struct {
        END_PTS a, b;
        bool result;
        END_PTS aAfter, bAfter;
    } cases[] = {
        {{{0, 0}, {1, 0}}, {{0, 0}, {0, 1}}, true, {{1, 0}, {0, 0}}, {{0, 1}, {0, 0}}},
        {{{0, 0}, {1, 0}}, {{0, 1}, {0, 0}}, true, {{1, 0}, {0, 0}}, {{0, 1}, {0, 0}}},
        {{{0, 0}, {1, 0}}, {{1, 0}, {2, 2}}, true, {{0, 0}, {1, 0}}, {{2, 2}, {1, 0}}},
        {{{0, 0}, {1, 0}}, {{2, 2}, {1, 0}}, true, {{0, 0}, {1, 0}}, {{2, 2}, {1, 0}}},
        {{{0, 0}, {1, 0}}, {{0, 0}, {0, 0}}, false, {{0, 0}, {1, 0}}, {{0, 0}, {0, 0}}},
        {{{0, 0}, {1, 0}}, {{5, 5}, {6, 6}}, false, {{0, 0}, {1, 0}}, {{5, 5}, {6, 6}}},
    };
    for (const auto& c : cases) {
        END_PTS a = c.a;
        END_PTS b = c.b;
        // On success both segments are turned to finish at the shared point. A second segment of
        // no length, or one with no common end, fails and leaves both as they were.
        EXPECT_EQ(OrientToSharedEnd(a, b), c.result);
        EXPECT_EQ(a, c.aAfter);
        EXPECT_EQ(b, c.bAfter);
    }
}

// Copies the list into a vector so that it can be compared in one step.
std::vector<END_PTS> Pieces(const Rec16List& list) {
    return {list.begin(), list.end()};
}

TEST(Segments, SplitOverlappingSegments) {
    const struct {
        END_PTS a, b;
        // Index of the piece both segments cover: 1 when a piece lies before the overlap, 0 when
        // they start together, -1 when there is none. Touching at one end is no overlap. Pieces
        // run in ascending order whatever the direction of the input.
        int result;
        std::vector<END_PTS> pieces;
    } cases[] = {
        {{{0, 0}, {10, 0}},
         {{5, 0}, {20, 0}},
         1,
         {{{0, 0}, {5, 0}}, {{5, 0}, {10, 0}}, {{10, 0}, {20, 0}}}},
        {{{0, 0}, {10, 0}}, {{0, 0}, {10, 0}}, 0, {{{0, 0}, {10, 0}}}},
        {{{10, 0}, {0, 0}},
         {{20, 0}, {5, 0}},
         1,
         {{{0, 0}, {5, 0}}, {{5, 0}, {10, 0}}, {{10, 0}, {20, 0}}}},
        {{{0, 0}, {20, 0}},
         {{5, 0}, {10, 0}},
         1,
         {{{0, 0}, {5, 0}}, {{5, 0}, {10, 0}}, {{10, 0}, {20, 0}}}},
        {{{0, 0}, {10, 0}}, {{0, 0}, {4, 0}}, 0, {{{0, 0}, {4, 0}}, {{4, 0}, {10, 0}}}},
        {{{0, 0}, {10, 0}}, {{10, 0}, {20, 0}}, -1, {}},
        {{{0, 0}, {10, 0}}, {{5, 1}, {20, 1}}, -1, {}},
    };
    for (const auto& c : cases) {
        Rec16List list;
        EXPECT_EQ(SplitOverlappingSegments(c.a, c.b, list), c.result);
        EXPECT_EQ(Pieces(list), c.pieces);
        EXPECT_EQ(list.Count(), c.pieces.size());
    }
}

TEST(Segments, SidesAndCrossings) {
    const END_PTS s{{0, 0}, {10, 0}};
    EXPECT_TRUE(PointsNotOpposite(s, {0, 5}, {3, 1}));
    // One point on the line is accepted, two are not.
    EXPECT_TRUE(PointsNotOpposite(s, {0, 5}, {3, 0}));
    EXPECT_FALSE(PointsNotOpposite(s, {0, 5}, {3, -1}));
    EXPECT_FALSE(PointsNotOpposite(s, {0, 0}, {3, 0}));
    EXPECT_TRUE(PointsSameSide(s, {0, -5}, {3, -1}));
    EXPECT_FALSE(PointsSameSide(s, {0, 0}, {3, 0}));
    EXPECT_TRUE(SegmentsCross(s, {{5, -5}, {5, 5}}));
    // Touching counts as crossing, while overlap along the same line does not.
    EXPECT_TRUE(SegmentsCross(s, {{5, 0}, {5, 5}}));
    EXPECT_FALSE(SegmentsCross(s, {{5, 1}, {5, 5}}));
    EXPECT_FALSE(SegmentsCross(s, {{2, 0}, {20, 0}}));
}

TEST(Segments, LinePointsAndLengths) {
    const END_PTS s{{0, 0}, {10, 5}};
    // The line goes on beyond the ends, and 2.5 and -2.5 round away from zero to 3 and -3.
    EXPECT_EQ(YAtX(s, 5), 3);
    EXPECT_EQ(YAtX(s, -5), -3);
    EXPECT_EQ(XAtY(s, 2), 4);
    // A vertical line has no single y at a given x, so the missing value comes back.
    EXPECT_EQ(YAtX({{0, 0}, {0, 5}}, 3), 0x7FFFFFFF);
    EXPECT_EQ(MidPointOfEndsD({{INT32_MAX, 1}, {INT32_MAX, 2}}).x, 2147483647.0);
    const DSEGMENT d = SegmentToDoubles({{0x7FFFFFFF, 1}, {-0x7FFFFFFF, 2}});
    EXPECT_EQ(d[0], std::numeric_limits<double>::infinity());
    // Either sign of the limit value turns into positive infinity.
    EXPECT_EQ(d[2], std::numeric_limits<double>::infinity());
    EXPECT_EQ(d[3], 2);
    END_PTS t{{1, 1}, {4, 5}};
    // The first end stays put: the vector (3, 4) has length 5 and doubles to (6, 8), which ends at
    // (7, 9).
    SetSegmentLength(t, 10);
    EXPECT_EQ(t, (END_PTS{{1, 1}, {7, 9}}));
    END_PTS point{{1, 1}, {1, 1}};
    SetSegmentLength(point, 10);
    EXPECT_EQ(point, (END_PTS{{1, 1}, {1, 1}}));
    DSEGMENT u{0, 0, 3, 4};
    SetSegmentLengthD(u, 10);
    EXPECT_EQ(u, (DSEGMENT{0, 0, 6, 8}));
    // Tests the box spanned by the ends, so (10, 10) is inside though it is far from the segment.
    EXPECT_TRUE(SegmentBoxContainsPoint({{10, 0}, {0, 10}}, {10, 10}));
    EXPECT_FALSE(SegmentBoxContainsPointD({{10, 0}, {0, 10}}, {10.5, 10}));
}

} // namespace

} // namespace kv
