/*
 * Checks which points, boxes, offset boxes and arcs the range predicates accept at, and just past,
 * 1000000000 either way from zero. The limits themselves are valid, while the no-point and
 * empty-box markers are not. The one function that changes its argument puts a box's corners in
 * order on success and zeroes the box on failure.
 */
#include "geometry/primitives/range_checks.hpp"

#include <gtest/gtest.h>

namespace kv {

namespace {

constexpr std::int32_t kLimit = 1000000000;

TEST(RangeChecks, PointsAndBoxes) {
    EXPECT_TRUE(IsValidPoint({kLimit, -kLimit}));
    EXPECT_FALSE(IsValidPoint({kLimit + 1, 0}));
    EXPECT_FALSE(IsValidPoint({0, -kLimit - 1}));
    EXPECT_FALSE(IsValidPoint(kNoPoint));
    EXPECT_TRUE(IsValidRect({kLimit, kLimit, -kLimit, -kLimit}));
    EXPECT_FALSE(IsValidRect({0, 0, 0, kLimit + 1}));
    EXPECT_FALSE(IsValidRect(kEmptyRect));
}

TEST(RangeChecks, ValidateRectOrClear) {
    lRECT box{10, 20, -10, -20};
    EXPECT_TRUE(ValidateRectOrClear(box));
    EXPECT_EQ(box, (lRECT{-10, -20, 10, 20}));
    box = kEmptyRect;
    EXPECT_FALSE(ValidateRectOrClear(box));
    EXPECT_EQ(box, (lRECT{0, 0, 0, 0}));
    box = {0, 0, kLimit + 1, 5};
    EXPECT_FALSE(ValidateRectOrClear(box));
    EXPECT_EQ(box, (lRECT{0, 0, 0, 0}));
}

TEST(RangeChecks, OffsetBoxSumsNeverWrap) {
    // 10 + (1000000000 - 10) lands exactly on the limit and passes; the 11 in the next check gives
    // 1000000001 and fails.
    EXPECT_TRUE(IsValidOffsetRect({0, 0, 10, 10}, {kLimit - 10, -kLimit}));
    EXPECT_FALSE(IsValidOffsetRect({0, 0, 11, 10}, {kLimit - 10, 0}));
    EXPECT_FALSE(IsValidOffsetRect({0, 0, 1, 1}, {kLimit + 1, 0}));
    // A box word from a file that the offset would wrap into range in 32 bits.
    EXPECT_FALSE(IsValidOffsetRect({INT32_MAX, 0, INT32_MAX, 0}, {kLimit, 0}));
}

TEST(RangeChecks, ArcEndsMayBeOneUnitOffTheRadius) {
    // The ends are relative to the centre. With radius 100 an end at 101 passes and one at 102
    // fails, mask 63 passes and 64 fails, and the centre plus a reach of 100 must stay within the
    // limit.
    const struct {
        lARC arc;
        bool valid;
    } cases[] = {
        {{{100, 0}, {0, -100}, {0, 0}, 100, 0}, true},
        {{{101, 0}, {0, -100}, {0, 0}, 100, 0}, true},
        {{{100, 0}, {0, -102}, {0, 0}, 100, 0}, false},
        {{{100, 0}, {0, -100}, {0, 0}, 100, 63}, true},
        {{{100, 0}, {0, -100}, {0, 0}, 100, 64}, false},
        {{{100, 0}, {0, -100}, {kLimit - 100, 0}, 100, 0}, true},
        {{{100, 0}, {0, -100}, {kLimit - 99, 0}, 100, 0}, false},
        {{{100, 0}, {0, -100}, kNoPoint, 100, 0}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidArc(c.arc), c.valid)
            << c.arc.start.x << "," << c.arc.end.y << " about " << c.arc.centre.x;
    }
}

} // namespace

} // namespace kv
