/*
 * Pins down nearest-point, distance and reach queries on points, segments, arcs and rectangles
 * with small figures that can be checked by hand, such as 3-4-5 triangles and quarter circles of
 * radius 100. SegmentNearestPoint installs a coordinate frame as the current transform and leaves
 * it there, so the two tests that call it put the shared transform back, one by a scope object and
 * one by hand. Arc ends are given relative to the centre, while the points passed to
 * ArcNearestPoint and its answers are absolute.
 */
#include "geometry/measures/distances.hpp"
#include "geometry/primitives/point_transforms.hpp"
#include "geometry/primitives/rect.hpp"
#include "geometry/primitives/rotation.hpp"
#include "poly_test_shapes.hpp"

#include <gtest/gtest.h>
#include <numbers>
#include <utility>

namespace kv {

namespace {

TEST(PointDistance, IsExactAlongAxesAndRoundedOtherwise) {
    const lPOINT origin{0, 0};
    EXPECT_EQ(origin.DistanceTo(3, 4), 5U);
    EXPECT_EQ(origin.DistanceTo(0, -7), 7U);
    EXPECT_EQ(origin.DistanceTo(1, 1), 1U);
    EXPECT_EQ(lPOINT({-1000000000, 0}).DistanceTo(1000000000, 0), 2000000000U);
    // The exact length is about 3037000498.56, so truncating would give 3037000498. The result
    // also lies beyond the signed 32-bit range.
    EXPECT_EQ(VectorLength(0x7FFFFFFF, 0x7FFFFFFF), 3037000499U);
}

TEST(SegmentNearestPoint, ProjectsInsideAndClampsToTheEnds) {
    const ScopedTransformState keepTransform; // the segment frame stays installed
    const END_PTS segment{{0, 0}, {10, 0}};
    const struct {
        lPOINT query, expected;
    } cases[] = {{{4, 9}, {4, 0}}, {{-3, 5}, {0, 0}}, {{10, 2}, {10, 0}}, {{15, -1}, {10, 0}}};
    for (const auto& c : cases) {
        EXPECT_EQ(SegmentNearestPoint(segment, c.query.x, c.query.y), c.expected) << c.query.x;
    }
    // A slanted segment returns its end exactly, never through the frame.
    const END_PTS slanted{{3, 7}, {1003, 2011}};
    EXPECT_EQ(SegmentNearestPoint(slanted, 5000, 5000), slanted.end);
    EXPECT_EQ(SegmentNearestPoint(slanted, 503, 1009), (lPOINT{503, 1009}));
}

TEST(SegmentNearestPoint, DistanceRestoresTheTransformButTheFrameStays) {
    SetCurrentTransform(nullptr);
    EXPECT_EQ(SegmentDistanceToPoint({{0, 0}, {0, 10}}, 3, 5), 3U);
    EXPECT_TRUE(IsCurrentTransformIdentity());
    SegmentNearestPoint({{0, 0}, {0, 10}}, 3, 5);
    EXPECT_FALSE(IsCurrentTransformIdentity());
    // The frame's x axis runs along the segment, here up the y axis, so (10, 0) in the frame comes
    // out as (0, 10).
    StoreFramePair(0, 0, 10, 0);
    EXPECT_EQ(LastPair, (END_PTS{{0, 0}, {0, 10}}));
    // No scope object guards this test: without this reset the frame would leak into later ones.
    SetCurrentTransform(nullptr);
}

TEST(ArcNearestPoint, UsesTheCircleInsideTheSweepAndTheNearerEndOutside) {
    // Clockwise quarter from (100, 0) down to (0, -100) about (1000, 1000).
    const lPOLY_EDGE arc = ArcEdge({100, 0}, {0, -100}, {1000, 1000}, 100, EF_ARC);
    EXPECT_EQ(ArcNearestPoint(arc, 1000, 1000), (lPOINT{1100, 1000})) << "centre gets the start";
    EXPECT_EQ(ArcNearestPoint(arc, 1200, 800), (lPOINT{1071, 929}));
    // Outside the sweep the squared distances to the ends decide: 80000 to the start against
    // 100000 to the end.
    EXPECT_EQ(ArcNearestPoint(arc, 900, 1200), (lPOINT{1100, 1000}));
    EXPECT_EQ(ArcNearestPoint(arc, 800, 900), (lPOINT{1000, 900}));
    EXPECT_EQ(PointToEdgeDistance({1300, 1000}, arc), 200U);
}

TEST(EdgeNearestPoint, NormalisesACounterClockwiseArc) {
    // Counter-clockwise from (0, -100) up to (100, 0): the same quarter.
    lPOLY_EDGE arc = ArcEdge({100, 0}, {0, -100}, ORIGIN, 100, EF_ARC | EF_CCW);
    std::swap(arc.start, arc.end);
    EXPECT_EQ(arc.NearestPoint(0, -300), (lPOINT{0, -100}));
    EXPECT_TRUE(arc.IsStoredSwapped());
}

TEST(IsEndNearerToPoint, TiesAndMissingEndsPickTheStart) {
    EXPECT_EQ(IsEndNearerToPoint({{0, 0}, {10, 0}}, 5, 3), 0);
    EXPECT_EQ(IsEndNearerToPoint({{0, 0}, {10, 0}}, 6, 3), 1);
    // A kNoPoint end loses even when the start is some three billion units away.
    EXPECT_EQ(IsEndNearerToPoint({{0, 0}, kNoPoint}, 0x7FFFFFFF, 0x7FFFFFFF), 0);
}

TEST(Reach, ShortSweepsFullCirclesAndSlabs) {
    const lPOLY_EDGE quarter = ArcEdge({100, 0}, {0, -100}, ORIGIN, 100, EF_ARC);
    EXPECT_TRUE(quarter.IsInReach({50, -50}));
    EXPECT_TRUE(quarter.IsInReach({100, 0}));
    EXPECT_FALSE(quarter.IsInReach({-50, -50}));
    lPOLY_EDGE circle{lARC::SetCircle(ORIGIN, 100), EF_ARC};
    EXPECT_TRUE(circle.IsInReach({-50, 7}));
    // Three quarters clockwise from (0, 100) round to (-100, 0).
    const lPOLY_EDGE major = ArcEdge({0, 100}, {-100, 0}, ORIGIN, 100, EF_ARC);
    // (-50, 50) points into the missing quarter, yet it is in reach, being the middle of the chord
    // between the ends. SpansDirection below refuses that same direction, so the two are not
    // interchangeable.
    EXPECT_TRUE(major.IsInReach({-50, 50}));
    EXPECT_TRUE(major.SpansDirection({1, -1}));
    EXPECT_FALSE(major.SpansDirection({-1, 1}));
    EXPECT_TRUE(SegmentSlabContains({0, 5}, {{0, 0}, {10, 0}}));
    EXPECT_TRUE(SegmentSlabContains({10, 5}, {{0, 0}, {10, 0}}));
    EXPECT_FALSE(SegmentSlabContains({11, 5}, {{0, 0}, {10, 0}}));
    EXPECT_FALSE(SegmentSlabContains({0, 0}, {{0, 0}, {0, 0}})) << "a point reaches nothing";
}

TEST(EdgePoints, AlongAndAxisAligned) {
    const lPOLY_EDGE segment{{{0, 0}, {100, 0}, ORIGIN, 0, 0}, 0};
    EXPECT_EQ(segment.PointAtLength(30), (lPOINT{30, 0}));
    EXPECT_EQ(segment.PointAtLengthFromEnd(30), (lPOINT{70, 0}));
    const lPOLY_EDGE slanted{{{0, 0}, {100, 50}, ORIGIN, 0, 0}, 0};
    // The first argument picks the coordinate held fixed; the other one passed in, 999 here, is
    // ignored.
    EXPECT_EQ(slanted.AxisAlignedPoint(0, 40, 999), (lPOINT{40, 20}));
    EXPECT_EQ(slanted.AxisAlignedPoint(1, 999, 25), (lPOINT{50, 25}));
    EXPECT_EQ(slanted.AxisAlignedPoint(0, 101, 0), kNoPoint);
    const lPOLY_EDGE quarter = ArcEdge({100, 0}, {0, -100}, ORIGIN, 100, EF_ARC);
    // x = 60 on radius 100 gives y = -80, the root inside the sweep.
    EXPECT_EQ(quarter.AxisAlignedPoint(0, 60, 0), (lPOINT{60, -80}));
    EXPECT_EQ(quarter.PointAtLength(std::numbers::pi * 50), (lPOINT{0, -100}));
}

TEST(RectDistance, SidesCornersAndGaps) {
    const lRECT box{0, 0, 10, 10};
    EXPECT_EQ(box.DistanceToPoint(10, 5), 0U);
    EXPECT_EQ(box.DistanceToPoint(13, 5), 3U);
    EXPECT_EQ(box.DistanceToPoint(13, 14), 5U);
    EXPECT_EQ(box.DistanceToPoint(-3, -4), 5U);
    EXPECT_EQ(box.GapSegment({5, 5, 20, 20}), (END_PTS{{0, 0}, {0, 0}}));
    EXPECT_EQ(box.GapSegment({20, 0, 30, 10}), (END_PTS{{10, 10}, {20, 10}}));
    EXPECT_EQ(box.GapSegment({20, 30, 30, 40}), (END_PTS{{10, 10}, {20, 30}}));
    // The x ranges share 0 to 5 and the gap is taken at the upper end, 5. Here the pair starts on
    // the argument, not on box.
    EXPECT_EQ(box.GapSegment({-5, 20, 5, 30}), (END_PTS{{5, 20}, {5, 10}}));
    EXPECT_EQ(box.SnapToSide(2, 6, 1), (END_PTS{{2, 6}, {0, 6}}));
    EXPECT_EQ(box.SnapToSide(2, 6, 0), (END_PTS{{2, 6}, {10, 6}}));
}

} // namespace

} // namespace kv
