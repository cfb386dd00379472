/*
 * Checks a lookup that, for a given pad, finds another pad lying within it. The list is filled
 * first, Build then takes it in, and FindCovered answers with a pointer to an item of that list,
 * or null. The last test compares the answers with a scan over the pairs of pads.
 */
#include "geometry/polygon/pad_geometry.hpp"
#include "geometry/search/simple_pad_index.hpp"

#include <gtest/gtest.h>
#include <random>

namespace kv {

namespace {

SIMPLE_PAD IndexPad(std::int32_t kind, std::int32_t x, std::int32_t y, std::int32_t w,
                    std::int32_t h) {
    return {kind, x, y, w, h, {nullptr, nullptr}, 0};
}

// Returns a reference to the item inside the list, so that its address can be compared with what
// FindCovered returns. The index must be below the list's length, as the walk does not check for
// the end.
const SIMPLE_PAD& PadAt(const CListE<SIMPLE_PAD>& pads, int index) {
    const auto* node = pads.head;
    while (index-- > 0) {
        node = node->next;
    }
    return node->item;
}

TEST(SimplePadIndex, OddWidthBoxesTruncateTowardZero) {
    // Half of 5 is cut to 2, so the box starts at -2 and ends 5 further on, at 3: the spare unit
    // goes to the upper side.
    EXPECT_EQ(PadBox(IndexPad(0, 0, 0, 5, 5)), (lRECT{-2, -2, 3, 3}));
    EXPECT_EQ(PadBox(IndexPad(0, -1, -1, 5, 5)), (lRECT{-3, -3, 2, 2}));
}

TEST(SimplePadIndex, FindCoveredCases) {
    CListE<SIMPLE_PAD> pads;
    pads.AddTail(IndexPad(3, 0, 0, 1000, 1000));     // 0: big square about the tree centre
    pads.AddTail(IndexPad(0, 0, 0, 200, 200));       // 1: round, straddles both centre lines
    pads.AddTail(IndexPad(3, 2000, 2000, 100, 100)); // 2: alone in a corner
    pads.AddTail(IndexPad(3, 450, 0, 200, 100));     // 3: sticks out of pad 0
    pads.AddTail(IndexPad(1, -3000, -3000, 40, 40)); // 4, 5: identical kind-1 pads
    pads.AddTail(IndexPad(1, -3000, -3000, 40, 40));
    SIMPLE_PAD_INDEX index;
    index.Build(pads);

    EXPECT_EQ(index.FindCovered(PadAt(pads, 0)), &PadAt(pads, 1));
    EXPECT_EQ(index.FindCovered(PadAt(pads, 1)), nullptr) << "never the query pad itself";
    EXPECT_EQ(index.FindCovered(PadAt(pads, 2)), nullptr);
    // Pad 3 spans x from 350 to 550 while pad 0 ends at 500, so neither lies within the other.
    EXPECT_EQ(index.FindCovered(PadAt(pads, 3)), nullptr);
    // Exactly one of two identical kind-1 pads lies within the other.
    const SIMPLE_PAD* a = index.FindCovered(PadAt(pads, 4));
    const SIMPLE_PAD* b = index.FindCovered(PadAt(pads, 5));
    EXPECT_TRUE((a == &PadAt(pads, 5)) != (b == &PadAt(pads, 4)));
    EXPECT_TRUE(a == nullptr || b == nullptr);
}

TEST(SimplePadIndex, EmptyIndexAnswersNone) {
    CListE<SIMPLE_PAD> none;
    SIMPLE_PAD_INDEX index;
    index.Build(none);
    const SIMPLE_PAD probe = IndexPad(0, 0, 0, 10, 10);
    EXPECT_EQ(index.FindCovered(probe), nullptr);
}

// The index answers a covered pad exactly when a scan of every pad finds one.
TEST(SimplePadIndex, AgreesWithScanOfAllPads) {
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int32_t> place(-50000, 50000);
    std::uniform_int_distribution<std::int32_t> size(1, 4000);
    std::uniform_int_distribution<int> kind(0, 4);
    CListE<SIMPLE_PAD> pads;
    for (int i = 0; i < 1500; ++i) {
        const std::int32_t k = kind(random) == 0 ? 0 : 3;
        const std::int32_t w = size(random);
        pads.AddTail(IndexPad(k, place(random), place(random), w, k == 0 ? w : size(random)));
    }
    SIMPLE_PAD_INDEX index;
    index.Build(pads);
    for (const auto* node = pads.head; node != nullptr; node = node->next) {
        bool covers = false;
        for (const auto* other = pads.head; other != nullptr && !covers; other = other->next) {
            covers = other != node && PadCoveredBy(other->item, node->item);
        }
        const SIMPLE_PAD* found = index.FindCovered(node->item);
        // Several pads may be covered, and the index may pick a different one from the scan. Only
        // the existence of an answer is compared here; the pad found is then checked by itself.
        ASSERT_EQ(found != nullptr, covers) << node->item.x << "," << node->item.y;
        if (found != nullptr) {
            EXPECT_TRUE(PadCoveredBy(*found, node->item));
        }
    }
}

} // namespace

} // namespace kv
