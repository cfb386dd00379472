/*
 * Tests step-and-repeat parameters: growing a box to cover the copies, handing out group ids, and
 * writing and reading the parameters as text. The last group id is global state, and the texts
 * depend on the units set first.
 */
#include "board/edit/step_repeat_blocks.hpp"
#include "board/store/group_ids.hpp"
#include "foundation/numbers/resolution.hpp"
#include "units_fixture.hpp"

#include <climits>
#include <gtest/gtest.h>

namespace kv {

namespace {

TEST(StepRepeatBlocksTest, ExtendBoxByStepsCoversEveryCopyWithinTheRange) {
    struct Case {
        SR_PARAMS params;
        lRECT expected;
    };
    const lRECT box{0, 0, 100, 50};
    const Case cases[] = {
        {{3, 2, 1000, 500, 1}, {0, 0, 2100, 550}},
        {{3, 2, -1000, -500, 1}, {-2000, -500, 100, 50}},
        {{1, 1, 1000, 1000, 1}, {0, 0, 100, 50}},
        // Counts and steps from a file: (n - 1) * step passes 32 bits.
        {{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MIN, 1}, {0, -kMaxCoordinate, kMaxCoordinate, 50}},
        {{INT32_MAX, 2, -INT32_MAX, 100, 1}, {-kMaxCoordinate, 0, 100, 150}},
        {{70000, 70000, 70000, 70000, 1}, {0, 0, kMaxCoordinate, kMaxCoordinate}},
        // A count below 1 reaches the other way.
        {{0, 1, 1000, 0, 1}, {-1000, 0, 100, 50}},
    };
    // Each axis adds (n - 1) * step on the side the step points to: 3 copies at 1000 take the
    // right edge from 100 to 2100, and at -1000 the left edge from 0 to -2000. Results beyond
    // kMaxCoordinate stop there.
    for (const Case& c : cases) {
        lRECT extended = box;
        ExtendBoxBySteps(c.params, extended);
        EXPECT_EQ(extended, c.expected) << c.params.nx << " " << c.params.stepX;
    }
}

TEST(StepRepeatBlocksTest, GroupIdsWrapToOne) {
    const std::int32_t saved = LastGroupId();
    struct Case {
        std::int32_t last;
        std::int32_t next;
    };
    // Ids stay positive: a zero or negative last id restarts at 1, and so does INT32_MAX, whose
    // increment would overflow.
    const Case cases[] = {{0, 1}, {-5, 1}, {41, 42}, {INT32_MAX, 1}};
    for (const Case& c : cases) {
        SetLastGroupId(c.last);
        EXPECT_EQ(NextGroupId(), c.next) << c.last;
        EXPECT_EQ(LastGroupId(), c.next);
    }
    SetLastGroupId(saved);
}

using StepRepeatTextsTest = UnitsTest;

TEST_F(StepRepeatTextsTest, TextsOfTheDescriptor) {
    Use(kUnitsMm, 100);
    SetMetricDatabase(true);
    // 10 nm units: 2.5 mm is 250,000.
    const SR_PARAMS params{3, 2, 250000, -100000, 7};
    EXPECT_EQ(FormatSRParams(params), "3\t2\t2.5 -1 mm");
    // The text carries no id, so the 7 comes back as 0.
    EXPECT_EQ(ParseSRParams("3\t2\t2.5 -1 mm"), (SR_PARAMS{3, 2, 250000, -100000, 0}));
    EXPECT_EQ(DescribeSteps(params), "3 X 2, 2.5 -1 mm");
    EXPECT_EQ(DescribeStepAndRepeat(params), "3 X 2, 2.5 -1 mm ID=7");
    // An nx of -1 marks text that could not be read, here with a field missing, one too many, or
    // no numbers.
    for (const char* bad : {"3\t2", "3\t2\t1 1 mm\t4", "", "3\t2\tnothing"}) {
        EXPECT_EQ(ParseSRParams(bad).nx, -1) << bad;
    }
}

} // namespace

} // namespace kv
