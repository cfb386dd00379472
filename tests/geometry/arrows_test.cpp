/*
 * Checks the line segments that make up arrow heads, arrowed lines and dimension lines, for sizes
 * taken from the screen mark size and for sizes in database units. The constructors compute all
 * the segments at once, and the tests compare them as end-point pairs. Both size settings are
 * global, so the fixture puts them back after each test.
 */
#include "foundation/numbers/database_units.hpp"
#include "geometry/primitives/arrows.hpp"

#include <gtest/gtest.h>

namespace kv {

namespace {

// Marks the first unused slot of a shape; the slots after it stay zero, as the short-line tests
// show.
constexpr END_PTS kNoSegment{kNoPoint, kNoPoint};

// Screen-sized shapes take their size from the view's mark size.
class Arrows : public testing::Test {
protected:
    void SetUp() override { SetScreenMarkSize(200); }
    void TearDown() override {
        SetScreenMarkSize(savedMarkSize_);
        SetResolutionFactor(savedResolution_);
    }

private:
    // Read while the fixture is being constructed, before SetUp changes the mark size, so TearDown
    // restores the caller's values.
    std::int32_t savedMarkSize_ = ScreenMarkSize();
    int savedResolution_ = ResolutionFactor();
};

TEST_F(Arrows, HeadSitsOnTheStartAwayFromTheEnd) {
    const ARROW_HEAD head({{0, 0}, {100, 0}}, 10);
    EXPECT_EQ(head.length, 6);
    EXPECT_EQ(head.barb1, (END_PTS{{0, 0}, {-6, 5}}));
    EXPECT_EQ(head.barb2, (END_PTS{{0, 0}, {-6, -5}}));
    // A zero-length segment points along x.
    EXPECT_EQ(ARROW_HEAD({{7, 7}, {7, 7}}, 10).barb1, (END_PTS{{7, 7}, {1, 12}}));
}

TEST_F(Arrows, LineGetsAClosedHeadAtItsEnd) {
    const ARROW_LINE line({{0, 0}, {0, 1000}}, true);
    EXPECT_EQ(line.shaft, (END_PTS{{0, 0}, {0, 1000}}));
    // The head is 135 long and 50 to either side, so its base sits at 1000 - 135 = 865.
    EXPECT_EQ(line.barb1, (END_PTS{{0, 1000}, {-50, 865}}));
    EXPECT_EQ(line.barb2, (END_PTS{{0, 1000}, {50, 865}}));
    EXPECT_EQ(line.headBase, (END_PTS{{-50, 865}, {50, 865}}));

    const ARROW_LINE shortLine({{0, 0}, {200, 0}}, true);
    EXPECT_EQ(shortLine.barb1, kNoSegment);
    EXPECT_EQ(shortLine.barb2, (END_PTS{}));
    EXPECT_EQ(shortLine.headBase, (END_PTS{}));
}

TEST_F(Arrows, DimensionLinePointsOutwardOrGetsTicks) {
    const DIMENSION_LINE line({{0, 0}, {1000, 0}}, true);
    // Slots 0 to 2 hold the closed head at the start and 3 to 5 the one at the end, each as two
    // barbs and a base.
    const END_PTS expected[6] = {{{0, 0}, {135, 50}},     {{0, 0}, {135, -50}},
                                 {{135, 50}, {135, -50}}, {{1000, 0}, {865, 50}},
                                 {{1000, 0}, {865, -50}}, {{865, 50}, {865, -50}}};
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(line.heads[k], expected[k]) << k;
    }

    // At length 200 the heads give way to one tick across each end, reaching 50 to both sides.
    const DIMENSION_LINE ticks({{0, 0}, {200, 0}}, true);
    EXPECT_EQ(ticks.heads[0], (END_PTS{{0, 50}, {0, -50}}));
    EXPECT_EQ(ticks.heads[1], (END_PTS{{200, 50}, {200, -50}}));
    EXPECT_EQ(ticks.heads[2], kNoSegment);
    for (std::size_t k = 3; k < 6; ++k) {
        EXPECT_EQ(ticks.heads[k], (END_PTS{})) << k;
    }
}

TEST_F(Arrows, DatabaseSizedHeadsGrowWithLongLines) {
    SetResolutionFactor(1000);
    // s = L / 15 = 1,000,000: h 500,000, A 1,350,000.
    const ARROW_LINE longLine({{0, 0}, {15000000, 0}}, false);
    EXPECT_EQ(longLine.barb1, (END_PTS{{15000000, 0}, {13650000, 500000}}));
    // s = 250,000 (a quarter millimetre) beats L / 15 = 100,000.
    const ARROW_LINE shorter({{0, 0}, {1500000, 0}}, false);
    EXPECT_EQ(shorter.barb1, (END_PTS{{1500000, 0}, {1162500, 125000}}));
}

} // namespace

} // namespace kv
