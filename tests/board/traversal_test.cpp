/*
 * Checks the walk over step-and-repeat copies and the element counts that rest on it. Elements
 * belong to a block if their region is opened between PushBlockLevel and PopBlockLevel.
 */
#include "action_board.hpp"
#include "board/walks/traversal.hpp"
#include "geometry/primitives/step_repeat.hpp"

#include <vector>

namespace kv {

namespace {

using TraversalTest = ActionBoardTest;

TEST_F(TraversalTest, CopiesOfABlockAreVisitedInGridOrder) {
    PushBlockLevel(SR_PTR{2, 2, 10, 20, {}}, 1);
    const REGION* flashes = OpenRegion({kUnselectedBank, 10, 1}, kFlash, d10);
    AddFlashElement({0, 0});
    PopBlockLevel();
    std::vector<lPOINT> offsets;
    ForEachCopyOfRegion(flashes, [&] { offsets.push_back(StepCopyOffset); });
    // The walk snakes through the grid: up the first column, across, and down the second.
    // StepCopyOffset is a global that holds a copy's offset only during the callback and is zero
    // again afterwards.
    EXPECT_EQ(offsets, (std::vector<lPOINT>{{0, 0}, {0, 20}, {10, 20}, {10, 0}}));
    EXPECT_EQ(StepCopyOffset, (lPOINT{0, 0}));
}

TEST_F(TraversalTest, NestedBlocksCountEveryCopy) {
    const std::uint32_t d20 = dcodes().GetOrAddDCodeIndex(20);
    PushBlockLevel(SR_PTR{2, 3, 1000, 1000, {}}, 1);
    PushBlockLevel(SR_PTR{4, 1, 100, 0, {}}, 2);
    OpenRegion({kUnselectedBank, 10, 1}, kFlash, d20);
    for (std::int32_t i = 0; i < 5; ++i) {
        AddFlashElement({i, 0});
    }
    PopBlockLevel();
    PopBlockLevel();
    // 5 flashes in 4 x 1 copies inside 3 x 2 copies make 120. Passing true subtracts that amount,
    // false adds it.
    EXPECT_EQ(dcodes().Record(d20).flashCount, 120u);
    CountLayerEntryElements(Board().banks[kUnselectedBank].entries[10], true);
    EXPECT_EQ(dcodes().Record(d20).flashCount, 0u);
    CountLayerEntryElements(Board().banks[kUnselectedBank].entries[10], false);
    EXPECT_EQ(dcodes().Record(d20).flashCount, 120u);
}

TEST_F(TraversalTest, LimitedCountsStopAfterTheRegionThatReachesTheLimit) {
    OpenRegion({kUnselectedBank, 10, 1}, kStraight, d11);
    AddStraightElement({{0, 0}, {1, 1}});
    OpenRegion({kUnselectedBank, 10, 1}, kFlash, d10);
    for (std::int32_t i = 0; i < 50; ++i) {
        AddFlashElement({i, 0});
    }
    const SUBLAYER& sublayer = *Board().banks[kUnselectedBank].entries[10].first;
    ASSERT_EQ(sublayer.chain->kind, kFlash);
    // The flash region heads the chain, so its 50 flashes are counted whole before the limit of 10
    // stops the walk; a limit of 100 also reaches the straight.
    EXPECT_EQ(CountElementsInChainUpTo(sublayer, 10), 50u);
    EXPECT_EQ(CountElementsInChainUpTo(sublayer, 100), 51u);
}

} // namespace

} // namespace kv
