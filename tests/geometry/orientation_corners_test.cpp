/*
 * Pins down the integer geometry primitives with small worked values: cross and dot signs,
 * rotations, corner generators, ring edges and swept rectangles. The tests share nothing but the
 * constant kFar, so they can run in any order. Expected arrays fix the starting corner and winding
 * as well as the shape, so reordering a generator's output fails here. Zero vectors, flat boxes
 * and an empty ring have expected results of their own.
 */
#include "geometry/primitives/corners.hpp"
#include "geometry/primitives/lines.hpp"
#include "geometry/primitives/orientation.hpp"
#include "geometry/primitives/rotations.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace kv {

namespace {

constexpr std::int32_t kFar = 1000000000;

TEST(Orientation, ExactSignsNearTheCoordinateLimit) {
    EXPECT_EQ(ThreePointCrossSign({0, 0}, {-kFar, -kFar}, {kFar, kFar}), 0);
    // One unit off the diagonal must turn zero into a sign. The two products are 4e18 and 4e18 -
    // 2e9, and a point left of the line from the second argument to the third counts as 1.
    EXPECT_EQ(ThreePointCrossSign({kFar - 1, kFar}, {-kFar, -kFar}, {kFar, kFar}), 1);
    EXPECT_EQ(ThreePointCrossSign({kFar, kFar - 1}, {-kFar, -kFar}, {kFar, kFar}), -1);
    // Coordinate differences reach 2^32 - 1 here, so each product is about 1.8e19 in size, beyond
    // int64.
    EXPECT_EQ(
        ThreePointCrossSign({INT32_MAX, INT32_MIN}, {INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN}),
        0);
    EXPECT_TRUE(PointsCollinear({kFar, -kFar}, {0, 0}, {-kFar, kFar}));
    EXPECT_FALSE(PointsCollinear({kFar, -kFar + 1}, {0, 0}, {-kFar, kFar}));
    const END_PTS segment{{-kFar, 0}, {kFar, 1}};
    // The segment passes x = 0 at y = 0.5, so y = 1 and y = 0 lie on opposite sides.
    EXPECT_EQ(PointSideOfSegment(0, 1, segment), 1);
    EXPECT_EQ(PointSideOfSegment(0, 0, segment), -1);
    EXPECT_TRUE(SegmentsCollinear({{0, 0}, {2, 2}}, {{-kFar, -kFar}, {kFar, kFar}}));
    EXPECT_FALSE(SegmentsCollinear({{0, 0}, {2, 3}}, {{-kFar, -kFar}, {kFar, kFar}}));
}

TEST(Orientation, VectorPairTests) {
    // The pair is read as two vectors from the origin, not as a segment: cross 1*1 - 0*0 = 1.
    const END_PTS pair{{1, 0}, {0, 1}};
    EXPECT_EQ(VectorPairCrossSign(pair), 1);
    EXPECT_TRUE(VectorPairCrossIsPositive(pair));
    EXPECT_FALSE(VectorPairCrossIsNegative(pair));
    EXPECT_EQ(VectorPairDotSign(pair), 0);
    EXPECT_TRUE(VectorPairDotIsNegative({{1, 0}, {-1, 5}}));
    EXPECT_EQ(SegmentDirectionDotSign({{0, 0}, {5, 0}}, {{9, 9}, {8, 100}}), -1);
}

TEST(Rotations, PointRotationsAndTrig) {
    lPOINT p{1000, 0};
    p.RotateDegrees(90);
    EXPECT_EQ(p, (lPOINT{0, 1000}));
    p.RotateDegrees(0);
    EXPECT_EQ(p, (lPOINT{0, 1000}));
    p = {INT32_MAX, 0};
    p.RotateRadians(0);
    EXPECT_EQ(p, (lPOINT{INT32_MAX, 0}));
    p = {10, 0};
    p.RotateSinCos({1, 0});
    EXPECT_EQ(p, (lPOINT{0, 10}));
    // A zero vector gives the identity rotation, sine 0 and cosine 1.
    const SIN_COS none = DirectionSinCos({0, 0});
    EXPECT_EQ(none.sin, 0);
    EXPECT_EQ(none.cos, 1);
    const SIN_COS dir = DirectionSinCos({3, 4});
    EXPECT_DOUBLE_EQ(dir.sin, 0.8);
    DPOINT q{1, 0};
    RotateDPointBySinCos(dir, q);
    EXPECT_DOUBLE_EQ(q.y, 0.8);
    RotateDPointBySinCosInverse(dir, q);
    EXPECT_DOUBLE_EQ(q.x, 1);
    EXPECT_EQ(NegatedAngleDegrees(30), 330);
    EXPECT_EQ(NegatedAngleDegrees(-30), 30);
    EXPECT_EQ(NegatedAngleDegrees(0), 0);
    const DPOINT frame = PointInSegmentFrameD(3, 4, {{0, 0}, {10, 0}});
    EXPECT_DOUBLE_EQ(frame.x, 3);
    EXPECT_DOUBLE_EQ(frame.y, 4);
    // A zero-length segment has no direction, so the result is the plain offset from its start: 3
    // - 1 = 2.
    const DPOINT offset = PointInSegmentFrameD(3, 4, {{1, 1}, {1, 1}});
    EXPECT_DOUBLE_EQ(offset.x, 2);
}

TEST(Corners, Generators) {
    // An odd size puts its spare unit on the positive side: width 5 spans -2 to 3.
    EXPECT_EQ(CentredRectCorners(5, 3),
              (std::array<lPOINT, 4>{{{-2, -1}, {3, -1}, {3, 2}, {-2, 2}}}));
    EXPECT_EQ(RectCornersFromHalfSize(2, 1),
              (std::array<lPOINT, 4>{{{2, 1}, {2, -1}, {-2, -1}, {-2, 1}}}));
    // The oval's ends are pulled in by the width, 30 - 10 = 20 apart, while the obround's stay the
    // full 30 apart.
    EXPECT_EQ(OvalAsDraw(30, 10), (ROUND_DRAW{10, {-10, 0}, {10, 0}}));
    EXPECT_EQ(OvalAsDraw(10, 31), (ROUND_DRAW{10, {0, -10}, {0, 11}}));
    EXPECT_EQ(ObroundAsDraw(30, 10), (ROUND_DRAW{10, {-15, 0}, {15, 0}}));
    EXPECT_EQ(ObroundAsDraw(10, 31), (ROUND_DRAW{10, {0, -15}, {0, 16}}));
}

TEST(Corners, FlatBoxesGiveFewerCorners) {
    const struct {
        lRECT box;
        std::vector<lPOINT> visited;
        std::vector<lPOINT> chain;
    } cases[] = {
        {{0, 0, 10, 0}, {{0, 0}}, {{0, 0}, {10, 0}}},
        {{4, 4, 4, 4}, {}, {{4, 4}}},
        {{0, 0, 10, 5}, {{0, 0}, {10, 0}, {10, 5}, {0, 5}}, {{0, 0}, {10, 0}, {10, 5}, {0, 5}}},
    };
    for (const auto& c : cases) {
        std::vector<lPOINT> visited;
        // The callback returns 1, 2, 3 and so on, which shows that a nonzero value does not stop
        // the walk; the last value comes back, or 0 if no corner was visited.
        const int result = c.box.ForEachCorner([&](lPOINT p) {
            visited.push_back(p);
            return static_cast<int>(visited.size());
        });
        EXPECT_EQ(visited, c.visited);
        EXPECT_EQ(result, static_cast<int>(c.visited.size()));
        std::array<lPOINT, 4> out{};
        const lPOINT* last = BoxCornerChain(out, c.box);
        // The returned pointer is to the last corner written, not one past it, hence the + 1.
        EXPECT_EQ(std::vector<lPOINT>(out.data(), out.data() + (last - out.data()) + 1), c.chain);
    }
    std::vector<lPOINT> half;
    ForEachHalfSizeRectCorner(
        [&](lPOINT p) {
            half.push_back(p);
            return 0;
        },
        5, 2);
    EXPECT_EQ(half, (std::vector<lPOINT>{{-2, -1}, {3, -1}, {3, 1}, {-2, 1}}));
}

TEST(Corners, RingEdgesRunBackwardsSkippingRepeats) {
    const std::vector<lPOINT> ring = {{0, 0}, {10, 0}, {10, 0}, {10, 10}};
    std::vector<END_PTS> edges;
    // Starts with the closing edge, from the first point back to the last, and adds the offset (1,
    // 2) to both ends. The repeated (10, 0) would give a zero-length edge and is skipped.
    ForEachRingEdgeReversed(
        ring,
        [&](lPOINT a, lPOINT b) {
            edges.push_back({a, b});
        },
        1, 2);
    EXPECT_EQ(edges,
              (std::vector<END_PTS>{{{1, 2}, {11, 12}}, {{11, 12}, {11, 2}}, {{11, 2}, {1, 2}}}));
    const std::function<void(const END_PTS&)> empty;
    // An empty ring has no edges, so the empty std::function is not called and cannot throw.
    ForEachRingSegmentReversed({}, empty);
    EXPECT_THROW(ForEachRingSegmentReversed(ring, empty), std::bad_function_call);
}

TEST(Corners, RectDrawHexagon) {
    // Sweeping a rectangle of half-size (1, 2) along the segment leaves three outer corners at
    // each end; (9, 8) and (1, 2) fall inside the outline.
    const std::array<lPOINT, 6> rising = RectDrawHexagon({{10, 10}, {0, 0}}, {1, 2});
    EXPECT_EQ(rising,
              (std::array<lPOINT, 6>{{{9, 12}, {11, 12}, {11, 8}, {1, -2}, {-1, -2}, {-1, 2}}}));
    const std::array<lPOINT, 6> falling = RectDrawHexagon({{0, 10}, {10, 0}}, {1, 2});
    EXPECT_EQ(falling,
              (std::array<lPOINT, 6>{{{11, 2}, {11, -2}, {9, -2}, {-1, 8}, {-1, 12}, {1, 12}}}));
}

TEST(Corners, RotatedRectangle) {
    const lROTRECT flat{{100, 100}, 10, 0, std::numbers::pi / 2};
    EXPECT_EQ(flat.Corners(), (std::vector<lPOINT>{{100, 95}, {100, 105}}));
    EXPECT_TRUE((lROTRECT{{0, 0}, 0, 5, 0}).Corners().empty());
    EXPECT_EQ((lROTRECT{{0, 0}, 0, 5, 0}).BBox(), kEmptyRect);
    const lROTRECT box{{5, 2}, 10, 5, 0};
    EXPECT_EQ(box.BBox(), (lRECT{0, 0, 10, 5}));
}

TEST(Corners, BisectorDirection) {
    EXPECT_EQ(BisectorDirection({10, 0}, {0, 5}), (lPOINT{5, 5}));
    // Opposite vectors cancel, so the first one turned a quarter left is used instead.
    EXPECT_EQ(BisectorDirection({10, 0}, {-3, 0}), (lPOINT{0, 10}));
}

} // namespace

} // namespace kv
