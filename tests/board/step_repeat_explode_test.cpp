/*
 * Tests exploding step-and-repeat blocks, which replaces a block with plain copies of its
 * elements. The fixture builds one block on layer 5; the tests explode blocks by id and then walk
 * the region chain to see which flashes and blocks are left. They also check the aperture's flash
 * count, which includes repeated copies and so has to stay right when the copies become real
 * elements.
 */
#include "board/edit/step_repeat_blocks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board_fixture.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace kv {

namespace {

// Layer 5 visible with a 3 x 2 block (id 4) of one D10 flash at (10, 20).
class ExplodeStepRepeatTest : public BoardTest {
protected:
    ExplodeStepRepeatTest() {
        d10 = dcodes().GetOrAddDCodeIndex(10);
        SetLayerFlagBits(5, true, kLayerVisible);
        // What is added between the push and the pop belongs to the block, so the region is opened
        // only after the push.
        PushBlockLevel(SR_PTR{3, 2, 1000, 500, {}}, 4);
        OpenRegion({kUnselectedBank, 5, 1}, kFlash, d10);
        AddFlashElement({10, 20});
        PopBlockLevel();
    }

    REGION* Chain() const { return Board().banks[kUnselectedBank].entries[5].first->chain; }
    // The flashes directly in the chain, sorted, and the blocks left in it.
    std::vector<lPOINT> PlainFlashes(int& blocks) const {
        std::vector<lPOINT> points;
        blocks = 0;
        for (const REGION* r = Chain(); r != nullptr; r = r->next) {
            blocks += r->kind == kStepRepeat ? 1 : 0;
            // Records of other regions are not FLASH_RECORDs, so for those the loop starts at null
            // and the cast is not reached.
            for (const ELEMENT_RECORD* e = r->kind == kFlash ? r->records : nullptr; e != nullptr;
                 e = e->next) {
                points.push_back(static_cast<const FLASH_RECORD*>(e)->point);
            }
        }
        std::sort(points.begin(), points.end(),
                  [](lPOINT a, lPOINT b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        return points;
    }

    std::uint32_t d10 = 0;
};

TEST_F(ExplodeStepRepeatTest, EveryCopyBecomesPlainElements) {
    EXPECT_EQ(dcodes().Record(d10).flashCount, 6u);
    EXPECT_FALSE(ExplodeStepAndRepeat(5, false, true));
    // Id 5 matches no block and returns false, while 0 reaches the block with id 4. Once that
    // block is gone, the same call returns false.
    ASSERT_TRUE(ExplodeStepAndRepeat(0, false, true));
    int blocks = -1;
    const std::vector<lPOINT> expected = {{10, 20},    {10, 520},  {1010, 20},
                                          {1010, 520}, {2010, 20}, {2010, 520}};
    EXPECT_EQ(PlainFlashes(blocks), expected);
    EXPECT_EQ(blocks, 0);
    EXPECT_EQ(dcodes().Record(d10).flashCount, 6u);
    EXPECT_FALSE(ExplodeStepAndRepeat(0, false, true));
}

TEST_F(ExplodeStepRepeatTest, KeepingTheFirstCopyOnly) {
    ASSERT_TRUE(ExplodeStepAndRepeat(4, true, true));
    int blocks = -1;
    EXPECT_EQ(PlainFlashes(blocks), (std::vector<lPOINT>{{10, 20}}));
    EXPECT_EQ(blocks, 0);
    // The count falls from 3 * 2 = 6 to 1, because the five dropped copies must be uncounted.
    EXPECT_EQ(dcodes().Record(d10).flashCount, 1u);
}

TEST_F(ExplodeStepRepeatTest, NestedBlocksGetAFreshIdPerCopy) {
    PushBlockLevel(SR_PTR{2, 1, 5000, 0, {}}, 8);
    PushBlockLevel(SR_PTR{1, 2, 0, 300, {}}, 9);
    OpenRegion({kUnselectedBank, 5, 1}, kFlash, d10);
    AddFlashElement({0, 0});
    PopBlockLevel();
    PopBlockLevel();
    ASSERT_TRUE(ExplodeStepAndRepeat(8, false, true));
    std::set<std::int32_t> ids;
    int blocks = 0;
    for (const REGION* r = Chain(); r != nullptr; r = r->next) {
        if (r->kind == kStepRepeat) {
            ++blocks;
            ids.insert(static_cast<const SR_NODE&>(*r->contents).blockId);
        }
    }
    // The untouched block 4 and the two copies of block 9, renumbered.
    EXPECT_EQ(blocks, 3);
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids.count(9), 0u);
    // Block 4 still counts 6 flashes, and the nested pair adds 2 * 2 = 4, the same number as
    // before block 8 was exploded.
    EXPECT_EQ(dcodes().Record(d10).flashCount, 10u);
}

} // namespace

} // namespace kv
