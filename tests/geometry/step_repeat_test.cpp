/*
 * Checks how step-and-repeat levels, alone and nested in a stack, turn into copy offsets, counts
 * and an ordering. The walks publish the offset of the current copy in the global StepCopyOffset,
 * add to the value they find there and put it back at the end, also after an exception. The
 * fixture therefore resets that global after each test.
 */
#include "geometry/primitives/step_repeat.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace kv {

namespace {

class StepRepeat : public testing::Test {
protected:
    void TearDown() override { StepCopyOffset = {0, 0}; }

    std::vector<lPOINT> Visit(const SR_STACK& stack) {
        std::vector<lPOINT> seen;
        stack.ForEachCopy([&] { seen.push_back(StepCopyOffset); });
        return seen;
    }
};

TEST_F(StepRepeat, OneLevelRunsSerpentine) {
    // Two columns 10 apart and three rows 20 apart: the first column runs 0, 20, 40 and the second
    // comes back 40, 20, 0.
    const SR_PTR level{2, 3, 10, 20, {}};
    const std::vector<lPOINT> expected = {{0, 0}, {0, 20}, {0, 40}, {10, 40}, {10, 20}, {10, 0}};
    std::vector<lPOINT> offsets;
    level.ForEachCopyOffset([&](lPOINT p) { offsets.push_back(p); });
    EXPECT_EQ(offsets, expected);

    StepCopyOffset = {1, 1};
    std::vector<lPOINT> seen;
    level.ForEachCopy([&] { seen.push_back(StepCopyOffset - lPOINT{1, 1}); });
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(StepCopyOffset, (lPOINT{1, 1}));
    EXPECT_EQ(level.CopyOffsets().back(), (lPOINT{11, 1}));
    // Column 2 and row 3 from {5, 5}: 5 + 2 * 10 = 25 and 5 + 3 * 20 = 65.
    EXPECT_EQ(SR_PTR::CopyPosition(5, 5, 2, 3, level), (lPOINT{25, 65}));
}

TEST_F(StepRepeat, EmptyLevelsYieldNoCopy) {
    for (const SR_PTR& level : {SR_PTR{0, 3, 1, 1, {}}, SR_PTR{2, -1, 1, 1, {}}}) {
        int calls = 0;
        level.ForEachCopy([&] { ++calls; });
        EXPECT_EQ(calls, 0);
    }
}

TEST_F(StepRepeat, NestedLevelsAddTheirOffsets) {
    // The last level runs fastest and starts afresh for each copy of the level before it.
    SR_STACK stack{{{2, 1, 100, 0, {}}, {1, 2, 0, 5, {}}}};
    EXPECT_EQ(Visit(stack), (std::vector<lPOINT>{{0, 0}, {0, 5}, {100, 0}, {100, 5}}));
    EXPECT_EQ(stack.CountCopies(), 4U);
    EXPECT_EQ(StepCopyOffset, (lPOINT{0, 0}));

    // A stack without levels still makes one copy, at the current offset.
    const SR_STACK none;
    StepCopyOffset = {7, 7};
    EXPECT_EQ(Visit(none), (std::vector<lPOINT>{{7, 7}}));
    EXPECT_EQ(none.CountCopies(), 1U);
}

TEST_F(StepRepeat, AnExceptionRestoresTheOffset) {
    const SR_STACK stack{{{2, 2, 10, 10, {}}}};
    int calls = 0;
    EXPECT_THROW(stack.ForEachCopy([&] {
        // The third copy stands at {10, 10}, so a missed restore would show.
        if (++calls == 3) {
            throw std::runtime_error("stop");
        }
    }),
                 std::runtime_error);
    EXPECT_EQ(StepCopyOffset, (lPOINT{0, 0}));
}

TEST_F(StepRepeat, CountsAndLevels) {
    SR_STACK stack{{{1, 1, 0, 0, {}}, {2, 1, 5, 0, {}}, {0, 5, 0, 0, {}}}};
    EXPECT_EQ(stack.CountCopies(), 0U);
    EXPECT_EQ(stack.RemoveSingleCopyLevels(), 1U);
    // The fifth member differs here, so equality must ignore it.
    EXPECT_EQ(stack.levels.front(), (SR_PTR{2, 1, 5, 0, {9, 9}}));

    // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits.
    const SR_STACK wraps{{{65536, 65536, 1, 1, {}}, {3, 1, 1, 1, {}}}};
    EXPECT_EQ(wraps.CountCopies(), 0U);
}

TEST_F(StepRepeat, LevelOrder) {
    EXPECT_LT((SR_PTR{1, 9, 9, 9, {}}), (SR_PTR{2, 0, 0, 0, {}}));
    EXPECT_LT((SR_PTR{2, 1, 9, 9, {}}), (SR_PTR{2, 2, 0, 0, {}}));
    EXPECT_LT((SR_PTR{2, 2, 1, 9, {}}), (SR_PTR{2, 2, 2, 0, {}}));
    EXPECT_LT((SR_PTR{2, 2, 1, 1, {}}), (SR_PTR{2, 2, 1, 2, {}}));
    EXPECT_FALSE((SR_PTR{2, 2, 1, 2, {}}) < (SR_PTR{2, 2, 1, 2, {}}));
}

} // namespace

} // namespace kv
