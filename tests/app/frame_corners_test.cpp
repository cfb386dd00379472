/*
 * Checks two calculations on a frame rectangle: the next corner for a cursor to jump to, and the
 * box that two typed corners describe.
 */
#include "app/frame/frame_corners.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace kv {

namespace {

TEST(FrameCornersTest, TwoCornersAlternate) {
    const lRECT frame{0, 0, 100, 50};
    EXPECT_EQ(NextFrameCorner(frame, {0, 0}, false), (lPOINT{100, 50}));
    // A cursor on a corner moves to the opposite one, while one elsewhere, such as {10, 10}, moves
    // to the nearest.
    EXPECT_EQ(NextFrameCorner(frame, {100, 50}, false), (lPOINT{0, 0}));
    EXPECT_EQ(NextFrameCorner(frame, {10, 10}, false), (lPOINT{0, 0}));
    // Equally near both: the first in candidate order.
    EXPECT_EQ(NextFrameCorner(frame, {50, 25}, false), (lPOINT{0, 0}));
}

TEST(FrameCornersTest, FourCornersStepThroughAll) {
    const lRECT frame{-10, -20, 30, 40};
    std::vector<lPOINT> visited;
    lPOINT cursor{-10, -20};
    // Each result feeds the next call, so the fourth step must land back on the start.
    for (int i = 0; i < 4; ++i) {
        cursor = NextFrameCorner(frame, cursor, true);
        visited.push_back(cursor);
    }
    EXPECT_EQ(visited, (std::vector<lPOINT>{{-10, 40}, {30, 40}, {30, -20}, {-10, -20}}));
}

TEST(FrameCornersTest, TypedCornersKeepTheOldSizeWhereTheyCoincide) {
    const lRECT old{0, 0, 400, 300};
    EXPECT_EQ(BoxFromTypedCorners({50, 90}, {10, 20}, old), (lRECT{10, 20, 50, 90}));
    // Both x values are 50, so the old width gives 50 + 400 = 450.
    EXPECT_EQ(BoxFromTypedCorners({50, 10}, {50, 90}, old), (lRECT{50, 10, 450, 90}));
    EXPECT_EQ(BoxFromTypedCorners({10, 60}, {90, 60}, old), (lRECT{10, 60, 90, 360}));
    // 999'999'900 + 400 would pass 1'000'000'000, so the edge stops there.
    EXPECT_EQ(BoxFromTypedCorners({999'999'900, 0}, {999'999'900, 5}, old),
              (lRECT{999'999'900, 0, 1'000'000'000, 5}));
}

} // namespace

} // namespace kv
