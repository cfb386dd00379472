/*
 * Checks geometry helpers with small whole-number points whose answers can be worked by hand: the
 * rectangle built from three points, the line that bisects a corner, and the test for a point near
 * a segment.
 */
#include "geometry/primitives/corners.hpp"
#include "geometry/primitives/rotation.hpp"
#include "geometry/primitives/segment_helpers.hpp"

#include <gtest/gtest.h>

namespace kv {

namespace {

TEST(RotatedRect, FromThreePoints) {
    const lROTRECT upright = lROTRECT::FromThreePoints({0, 0}, {10, 0}, {10, 5});
    // The centre is kept in whole units, so half the height of 5 comes out as 2.
    EXPECT_EQ(upright.centre, (lPOINT{5, 2}));
    EXPECT_EQ(upright.width, 10);
    EXPECT_EQ(upright.height, 5);
    EXPECT_EQ(upright.angle, 0.0);
    const lROTRECT flat = lROTRECT::FromThreePoints({0, 0}, {3, 4}, {6, 8});
    EXPECT_EQ(flat.width, 10);
    EXPECT_EQ(flat.height, 0);
}

TEST(AngleBisector, ThroughTheVertexOrAcrossIt) {
    // The right angle at the origin between (10, 0) and (0, 10).
    dLINE along = AngleBisectorLine({10, 0}, {0, 0}, {0, 10}, 1);
    EXPECT_EQ(along.ValueAt(7, 7), 0.0);
    dLINE across = AngleBisectorLine({10, 0}, {0, 0}, {0, 10}, 0);
    EXPECT_EQ(across.ValueAt(5, 5), 0.0);
    EXPECT_EQ(across.ValueAt(0, 10), 0.0);
    // Straight through: the bisector is the perpendicular.
    EXPECT_EQ(AngleBisectorLine({-10, 0}, {0, 0}, {10, 0}, 1).ValueAt(0, 9), 0.0);
}

TEST(PointNearSegment, BoxSlabAndDistance) {
    const ScopedTransformState keepTransform; // the segment frame stays installed
    const END_PTS segment{{0, 0}, {100, 0}};
    EXPECT_TRUE(IsPointNearSegment(segment, {50, 0}, 1));
    EXPECT_FALSE(IsPointNearSegment(segment, {50, 1}, 1)) << "outside the segment's box";
    const END_PTS slanted{{0, 0}, {100, 100}};
    // Both points lie straight above (50, 50): one unit up is about 0.71 from the diagonal, three
    // units up about 2.12, against a limit of 1.
    EXPECT_TRUE(IsPointNearSegment(slanted, {50, 51}, 1));
    EXPECT_FALSE(IsPointNearSegment(slanted, {50, 53}, 1));
}

} // namespace

} // namespace kv
