/*
 * Covers small operations on points, vectors and segments: resizing, rounding, angles, quarter
 * turns and comparisons. A pair of points is read in two ways, as the ends of a segment or as two
 * vectors from the origin, depending on the function called. Most cases sit where an
 * implementation could slip: halves, which go away from zero, zero lengths, and values that leave
 * the 32-bit range. Several functions change their argument in place, and some tests feed the
 * result into the next step.
 */
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/segment_helpers.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace kv {

namespace {

TEST(SegmentHelpers, LengthenSegmentAboutItsMidpoint) {
    const struct {
        END_PTS segment;
        // Total change in length, shared by both ends: 4 moves each end of the flat segment by 2.
        // A change that would leave no length, or a segment that has none, is refused without
        // touching the ends.
        std::int32_t length;
        bool result;
        END_PTS after;
    } cases[] = {
        {{{0, 0}, {10, 0}}, 4, true, {{-2, 0}, {12, 0}}},
        {{{0, 0}, {10, 0}}, -10, false, {{0, 0}, {10, 0}}},
        {{{0, 0}, {10, 0}}, -4, true, {{2, 0}, {8, 0}}},
        {{{0, 0}, {10, 0}}, -9, true, {{5, 0}, {6, 0}}},
        {{{3, 3}, {3, 3}}, 4, false, {{3, 3}, {3, 3}}},
        {{{0, 0}, {3, 4}}, 5, true, {{-2, -2}, {4, 6}}},
    };
    for (const auto& c : cases) {
        END_PTS segment = c.segment;
        // For (3, 4) lengthened by 5 the exact x values are -1.5 and 4.5. The expected -2 and 4
        // keep the ends 6 apart, so the vector is exactly (6, 8); rounding each end alone would
        // give 5 and stretch it.
        EXPECT_EQ(LengthenSegment(segment, c.length), c.result) << c.length;
        EXPECT_EQ(segment, c.after) << c.length;
    }
}

TEST(SegmentHelpers, ScalingAndOrdering) {
    EXPECT_EQ(ScalePoint({3, -3}, {0.5, 0.5}), (lPOINT{2, -2}));
    EXPECT_EQ(UnscalePoint({3, -3}, {2, 2}), (lPOINT{2, -2}));
    EXPECT_TRUE(PointLess({1, 5}, {2, 0}));
    EXPECT_TRUE(PointLess({1, 0}, {1, 1}));
    EXPECT_FALSE(PointLess({1, 1}, {1, 1}));
    EXPECT_TRUE(IsPointAtMost({1, 1}, {1, 2}));
    EXPECT_FALSE(IsPointCoordsAtMost({1, 3}, 2));
    lPOINT v{3, 4};
    // The second argument is added to the length, not set as the length: 5 + 5 = 10.
    ExtendVector(v, 5);
    EXPECT_EQ(v, (lPOINT{6, 8}));
    END_PTS s{{10, -10}, {5, 3}};
    // 10 / 4 = 2.5 becomes 3 and -2.5 becomes -3, while 1.25 and 0.75 both become 1.
    DivideSegment(s, 4);
    EXPECT_EQ(s, (END_PTS{{3, -3}, {1, 1}}));
    ScaleSegmentRatio(s, 3, 2);
    EXPECT_EQ(s, (END_PTS{{5, -5}, {2, 2}}));
    // The result tells whether the ends were swapped, so a second call on the same segment answers
    // false.
    EXPECT_TRUE(OrderSegmentEnds(s));
    EXPECT_EQ(s, (END_PTS{{2, 2}, {5, -5}}));
    EXPECT_FALSE(OrderSegmentEnds(s));
    EXPECT_EQ(CompareSegmentEnds(s), -1);
}

TEST(SegmentHelpers, AbsoluteExtentOfTheMostNegativeWord) {
    END_PTS s{{INT32_MIN, -3}, {4, -7}};
    // The absolute value of INT32_MIN does not fit and is clamped to INT32_MAX. The segment itself
    // is rewritten, and the larger value of each axis is returned.
    EXPECT_EQ(AbsSegmentExtent(s), (lPOINT{INT32_MAX, 7}));
    EXPECT_EQ(s, (END_PTS{{INT32_MAX, 3}, {4, 7}}));
}

TEST(SegmentHelpers, Angles) {
    // A line has no direction, so pointing down and to the left gives 45 and not -135.
    EXPECT_DOUBLE_EQ(LineAngleDegrees({{0, 0}, {-1, -1}}), 45);
    EXPECT_DOUBLE_EQ(LineAngleDegrees({{0, 0}, {-1, 1}}), -45);
    // The unsigned angle between the vectors, 135 degrees; going counter-clockwise from the first
    // would give 225.
    EXPECT_DOUBLE_EQ(AngleBetweenDirections({{1, 0}, {-1, -1}}), 3 * std::numbers::pi / 4);
    EXPECT_DOUBLE_EQ(AngleBetweenSegments({{0, 0}, {0, 5}}, {{3, 3}, {9, 3}}),
                     std::numbers::pi / 2);
    // Order matters here: from (0, 1) counter-clockwise to (1, 0) is three quarters of a turn.
    EXPECT_DOUBLE_EQ(CounterClockwiseAngle({{0, 1}, {1, 0}}), 3 * std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(CounterClockwiseAngle({{1, 0}, {1, 0}}), 0);
    // The difference in x exceeds 32 bits; if it wrapped, the direction would come out reversed as
    // 0.
    EXPECT_DOUBLE_EQ(DirectionAngle({INT32_MAX, 0}, {INT32_MIN, 0}), std::numbers::pi);
}

TEST(SegmentHelpers, QuarterTurnsOfASegment) {
    const END_PTS s{{1, 2}, {3, 4}};
    const struct {
        int n;
        END_PTS after;
    } cases[] = {{1, {{-2, 1}, {-4, 3}}},
                 {-3, {{-2, 1}, {-4, 3}}},
                 {2, {{-1, -2}, {-3, -4}}},
                 {-2, {{-1, -2}, {-3, -4}}},
                 {3, {{2, -1}, {4, -3}}},
                 {-1, {{2, -1}, {4, -3}}},
                 {0, s},
                 {5, s}};
    for (const auto& c : cases) {
        END_PTS t = s;
        // Positive n turns counter-clockwise, (x, y) to (-y, x), and -3 equals 1. Larger counts
        // are not reduced: 5 leaves the segment alone instead of acting as 1.
        RotateSegmentQuarterTurns(t, c.n);
        EXPECT_EQ(t, c.after) << c.n;
    }
}

TEST(SegmentHelpers, PointsVectorsAndArcs) {
    std::array<lPOINT, 2> points{{{1, 1}, {2, 2}}};
    OffsetPoints(points, {10, 20});
    EXPECT_EQ(points[1], (lPOINT{12, 22}));
    END_PTS pair{{3, 4}, {0, -2}};
    // Each of the two is a vector with its own length, 5 and 2, and both are brought to 10.
    EXPECT_EQ(ScaleVectorPair(pair, 10), 10U);
    EXPECT_EQ(pair, (END_PTS{{6, 8}, {0, -10}}));
    const lARC a{{10, 0}, {0, -10}, {5, 5}, 10, 0};
    lARC b = a;
    b.radius = 99;
    // The radius takes no part in the comparison, nor does the twin bit of the mask; the other
    // mask bit tried below does.
    EXPECT_EQ(CompareArcs(a, b), 0);
    b.mask = kTwinMaskBit;
    EXPECT_EQ(CompareArcs(a, b), 0);
    b.mask = 1;
    EXPECT_EQ(CompareArcs(a, b), -1);
    b = {{0, -10}, {10, 0}, {5, 5}, 10, 0};
    // Swapped ends still compare equal, so an arc matches itself traversed the other way.
    EXPECT_EQ(CompareArcs(a, b), 0);
    b.centre = {5, 4};
    EXPECT_EQ(CompareArcs(a, b), 1);
}

TEST(PointOps, RoundingAndScaling) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(RoundPointOrNone({inf, 5}), kNoPoint);
    EXPECT_EQ(RoundPointOrNone({nan, 5}), kNoPoint);
    EXPECT_EQ(RoundPointOrNone({2.5, -2.5}), (lPOINT{3, -3}));
    EXPECT_EQ(RoundPoint({1, 3e9}), kNoPoint);
    // About a base: halves away from zero along the offset, an offset wider
    // than RoundPoint takes when the point lies across the range from base.
    constexpr lPOINT far{-2000000000, 2000000000};
    EXPECT_EQ(RoundPointAbout({2.5, -2.5}, far), (lPOINT{-1999999997, 1999999997}));
    EXPECT_EQ(RoundPointAbout({3.9e9, -3.9e9}, far), (lPOINT{1900000000, -1900000000}));
    // 4.2e9 - 2e9 = 2.2e9 is above the largest 32-bit value, 2147483647, so the point counts as
    // missing.
    EXPECT_EQ(RoundPointAbout({4.2e9, 0}, far), kNoPoint);
    EXPECT_EQ(RoundPointAbout({0, 2e8}, far), kNoPoint);
    EXPECT_EQ(RoundPointAbout({inf, 0}, far), kNoPoint);
    EXPECT_EQ(RoundPointAbout({0, nan}, far), kNoPoint);
    lPOINT v{3, 4};
    v.ScaleToLength(10, false);
    EXPECT_EQ(v, (lPOINT{6, 8}));
    v = {1, 1};
    v.ScaleToLength(2, true);
    // Plain rounding of (1.41, 1.41) would give (1, 1), which is shorter than the 2 asked for;
    // with true the result is (2, 1).
    EXPECT_EQ(v, (lPOINT{2, 1}));
    v = {-1, -3};
    v.ScaleToLength(2, true);
    EXPECT_EQ(v, (lPOINT{-1, -2}));
    v = {0, 0};
    v.ScaleToLength(5, true);
    // A zero vector has no direction to scale along and stays as it is.
    EXPECT_EQ(v, (lPOINT{0, 0}));
    v = {0, 7};
    ScaleVectorToLength(v, 2.5);
    EXPECT_EQ(v, (lPOINT{0, 3}));
    DPOINT d{0, -2};
    ScaleVectorD(d, 3);
    EXPECT_EQ(d.y, -3);
    lPOINT p{14, -15};
    // A step of 0 leaves that axis alone, so y is still -15 for the next call, where it goes away
    // from zero to -20.
    RoundPointToSteps(p, 10, 0);
    EXPECT_EQ(p, (lPOINT{10, -15}));
    RoundPointToStep(p, 10);
    EXPECT_EQ(p, (lPOINT{10, -20}));
    // Half of 0xFFFFFFFF rounds up to 2147483648, one too many, and is clamped.
    EXPECT_EQ(HalfSize(5, 0xFFFFFFFFU), (lPOINT{3, INT32_MAX}));
    EXPECT_EQ(MaxEndLength({{3, 4}, {0, -6}}), 6U);
}

TEST(PointOps, NearnessAndOrder) {
    EXPECT_TRUE(PointsNear({0, 0}, 3, {3, -3}));
    EXPECT_FALSE(PointsNear({0, 0}, 3, {4, 0}));
    // The distance is 2^32 - 1, which wrapped to 32 bits would be -1 and look near.
    EXPECT_FALSE(PointsNear({INT32_MIN, 0}, INT32_MAX, {INT32_MAX, 0}));
    EXPECT_TRUE(PointsNearD(0.5, 0, 0, 0.5, -0.5));
    EXPECT_TRUE(PointWithinDistance(5, {0, 0}, {3, 4}));
    // Straight-line distance, with the limit itself included, unlike the per-axis test of
    // PointsNear.
    EXPECT_FALSE(PointWithinDistance(4.9, {0, 0}, {3, 4}));
    lPOINT a{1, 2};
    lPOINT b{3, 4};
    SwapPoints(a, b);
    EXPECT_EQ(a, (lPOINT{3, 4}));
    // Swapping a point with itself must not destroy it.
    SwapPoints(a, a);
    EXPECT_EQ(a, (lPOINT{3, 4}));
    EXPECT_EQ(ComparePoints({1, 5}, {1, 6}), -1);
    EXPECT_EQ(ComparePoints({2, 5}, {1, 6}), 1);
    EXPECT_EQ(CompareDPoints({1, 2}, {1, 2}), 0);
    // With a NaN on either side the answer is 1, so both orders claim to be greater and such
    // points cannot be sorted by this.
    EXPECT_EQ(CompareDPoints({1, std::nan("")}, {1, 2}), 1);
    EXPECT_EQ(CompareDPoints({1, 2}, {1, std::nan("")}), 1);
    // Both vectors have length 5, yet the answer is -1: zero cannot be expected for equal lengths.
    EXPECT_EQ(CompareVectorsByLength({3, 4}, {0, 5}), -1);
    EXPECT_EQ(CompareVectorsByLength({0, 6}, {5, 0}), 1);
    // A zero goes with either sign; only opposite signs in the same place clash.
    EXPECT_TRUE(SignsCompatible(1, 0, 0, -1));
    EXPECT_FALSE(SignsCompatible(1, 0, -1, 0));
    EXPECT_TRUE(TagsCompatible(0, 7));
    EXPECT_TRUE(TagsCompatible(4, 2));
    EXPECT_FALSE(TagsCompatible(3, 2));
}

} // namespace

} // namespace kv
