/*
 * Exercises the rules that turn a sublayer's number and its layer's state bits into clear or
 * paint, and what builds on them: stepping between occupied sublayers, choosing one for a new
 * element, deleting regions with their counts, and deciding what is drawable. The tests fill a
 * board through the fixture and the element calls. Answers that would come from a view are
 * supplied by a small recording object, installed before a test body runs and removed afterwards.
 */
#include "board/elements/element_adding.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/store/board_services.hpp"
#include "board/walks/board_walks.hpp"
#include "board_fixture.hpp"

#include <vector>

namespace kv {

namespace {

class OverlapView : public BoardViewServices {
public:
    bool PassesDCodeFilter(const REGION& region) override { return region.dcode != filtered; }
    bool OverlapsAboveLevel(std::int32_t level, const LAYER_ENTRY& entry,
                            const lPOLYGROUP* polygons) override {
        // The question is logged before it is answered, so a test can check which banks were
        // asked, and in what order, whatever the answer.
        asked.push_back({level, static_cast<std::int32_t>(entry.bank->number)});
        return polygons != nullptr && overlaps;
    }

    bool overlaps = false;
    std::uint32_t filtered = 10000;
    std::vector<std::pair<std::int32_t, std::int32_t>> asked;
};

class SublayerStateTest : public BoardTest {
protected:
    // The service gets a pointer to a member, so the destructor resets it to null while view still
    // exists.
    SublayerStateTest() { SetBoardViewServices(&view); }
    ~SublayerStateTest() override { SetBoardViewServices(nullptr); }

    REGION* AddFlashAt(const POSITION& position) {
        REGION* region = OpenRegion(position, kFlash, dcodes().GetDCodeIndex(10));
        AddFlashElement({position.layer, position.sublayer});
        return region;
    }

    OverlapView view;
};

TEST_F(SublayerStateTest, ClearFollowsParityAndTheScratchFlag) {
    struct Case {
        std::uint8_t state;
        std::int32_t number;
        bool clear;
    };
    // Without the scratch bit a positive even number is clear, while 0 and -1 are not. The bit
    // reverses the answer: 0 and 1 become clear and 2 becomes paint.
    const Case cases[] = {
        {0, 1, false},
        {0, 2, true},
        {0, -1, false},
        {0, 0, false},
        {kLayerScratch, 1, true},
        {kLayerScratch, 2, false},
        {kLayerScratch, 0, true},
    };
    for (const Case& c : cases) {
        LayerDesc(3).cfg.state = c.state;
        EXPECT_EQ(IsPositionClear({0, 3, c.number}), c.clear) << int{c.state} << " " << c.number;
    }
    LayerDesc(3).cfg.state = kLayerScratch | kLayerNegative;
    const REGION* scratch = AddFlashAt({kUnselectedBank, 3, 2});
    const REGION* paint = AddFlashAt({kUnselectedBank, 3, 1});
    EXPECT_FALSE(IsRegionClear(scratch));
    EXPECT_TRUE(IsRegionClear(paint));
    EXPECT_TRUE(IsNodeScratch(scratch->owner));
    EXPECT_TRUE(IsRegionOnNegativeLayer(paint));
    EXPECT_TRUE(IsPositionNegative({kUnselectedBank, 3, 1}));
    EXPECT_FALSE(IsRegionClear(nullptr));
    EXPECT_FALSE(IsRegionOnNegativeLayer(nullptr));

    const LAYER_ENTRY& entry = scope.board().banks[kUnselectedBank].entries[3];
    EXPECT_TRUE(LayerEntryHasScratch(entry));
    EXPECT_FALSE(IsPlainPaintLayerEntry(entry));
    // With the bits gone, parity alone makes sublayer 2 clear, so the entry is still not plain
    // paint. Layer 4, where nothing was added, does count as plain.
    LayerDesc(3).cfg.state = 0;
    EXPECT_FALSE(IsPlainPaintLayerEntry(entry));
    EXPECT_TRUE(IsPlainPaintLayerEntry(scope.board().banks[kUnselectedBank].entries[4]));
}

TEST_F(SublayerStateTest, NextSublayerPositionWalksBothBoardBanks) {
    POSITION position{kUnselectedBank, 2, 1};
    NextSublayerPosition(position);
    EXPECT_EQ(position, (POSITION{kUnselectedBank, 2, 1}));

    AddFlashAt({kUnselectedBank, 2, 1});
    AddFlashAt({kUnselectedBank, 2, 3});
    AddFlashAt({kUnselectedBank, 5, 1});
    AddFlashAt({kSelectedBank, 3, 2});
    AddFlashAt({kNewUnselectedBank, 4, 1});
    // Sublayers ascend within a bank, then the selected bank follows, then the walk wraps to the
    // start. The group in the new unselected bank is passed over.
    const POSITION expected[] = {{kUnselectedBank, 2, 3},
                                 {kUnselectedBank, 5, 1},
                                 {kSelectedBank, 3, 2},
                                 {kUnselectedBank, 2, 1}};
    for (const POSITION& next : expected) {
        NextSublayerPosition(position);
        EXPECT_EQ(position, next);
    }
}

TEST_F(SublayerStateTest, NewElementsGoOnTopOnlyWhenCovered) {
    int asked = 0;
    const auto polygons = [&asked] {
        ++asked;
        return NewSquareGroup({0, 0}, 10);
    };
    EXPECT_EQ(ChooseSublayerForNewElement(false, 6, polygons), -1);
    EXPECT_EQ(ChooseSublayerForNewElement(true, 6, polygons), -2);
    AddFlashAt({kUnselectedBank, 6, 1});
    EXPECT_EQ(ChooseSublayerForNewElement(true, 6, polygons), 2);
    EXPECT_EQ(ChooseSublayerForNewElement(false, 6, polygons), 1);
    // Parity and the top sublayer settled the answers so far, so the polygons were never
    // requested.
    EXPECT_EQ(asked, 0);

    AddFlashAt({kSelectedBank, 6, 2});
    EXPECT_EQ(ChooseSublayerForNewElement(false, 6, polygons), 1);
    // Paint could now join sublayer 1 beneath the clear sublayer 2, so both banks are asked about
    // anything above level 1.
    EXPECT_EQ(view.asked, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 1}, {1, 0}}));
    view.overlaps = true;
    EXPECT_EQ(ChooseSublayerForNewElement(false, 6, polygons), 3);
    EXPECT_EQ(ChooseSublayerForNewElement(false, 6, [] { return nullptr; }), 1);
    // Two of the last three calls used this callback, and it ran once in each although two banks
    // may be asked.
    EXPECT_EQ(asked, 2);

    // On a negative layer paint is wanted as scratch.
    LayerDesc(6).cfg.state |= kLayerNegative;
    EXPECT_EQ(ChooseSublayerForNewElement(false, 6, polygons), 2);
}

TEST_F(SublayerStateTest, DeletingUncountsOncePerCopy) {
    const std::uint32_t d10 = dcodes().GetDCodeIndex(10);
    PushBlockLevel(SR_PTR{2, 2, 10, 10, {}}, 4);
    REGION* region = OpenRegion({kUnselectedBank, 7, 0}, kFlash, d10);
    AddFlashElement({1, 1});
    AddFlashElement({9, 9});
    PopBlockLevel();
    // Two flashes in a 2 by 2 step and repeat count as 2 * 4 = 8.
    EXPECT_EQ(dcodes().Record(d10).flashCount, 8u);

    ELEMENT_RECORD* newest = region->records;
    region->records = newest->next;
    FreeElementRecord(kFlash, newest);
    // One deleted element takes off 1 * 4 copies, leaving 4. The region still holds the flash at
    // 1,1, so it survives and its box shrinks to that point.
    EXPECT_EQ(DeleteRegionUncounting(region, 1), nullptr);
    EXPECT_EQ(dcodes().Record(d10).flashCount, 4u);
    EXPECT_EQ(scope.board().layerKindCounts[7][kFlash], 4u);
    EXPECT_EQ(region->box, (lRECT{1, 1, 1, 1}));

    region->records = FreeElementRecord(kFlash, region->records);
    DeleteRegionUncounting(region, 1);
    EXPECT_EQ(dcodes().Record(d10).flashCount, 0u);
    const REGION* block = scope.board().banks[kUnselectedBank].entries[7].first->chain;
    EXPECT_EQ(GetCompositeFirstChild(block), nullptr);
    EXPECT_EQ(DeleteRegionIfEmpty(const_cast<REGION*>(block)), nullptr);
    EXPECT_FALSE(LayerHasData(7));
    EXPECT_EQ(scope.board().banks[kUnselectedBank].highestUsedLayer, 0);

    REGION* unlinked = AddFlashAt({kUnselectedBank, 8, 1});
    AddFlashElement({2, 2});
    // Cutting the chain checks that a region its owner no longer lists can still be deleted, with
    // both its flashes uncounted.
    unlinked->owner->chain = nullptr;
    EXPECT_EQ(DeleteRegionCounted(unlinked), nullptr);
    EXPECT_EQ(dcodes().Record(d10).flashCount, 0u);
}

TEST_F(SublayerStateTest, DrawableRegionsPassTheFilter) {
    const std::uint32_t d10 = dcodes().GetDCodeIndex(10);
    PushBlockLevel(SR_PTR{2, 1, 10, 0, {}}, 4);
    REGION* inner = OpenRegion({kSelectedBank, 2, 0}, kFlash, d10);
    AddFlashElement({0, 0});
    PopBlockLevel();
    const REGION* block = scope.board().banks[kSelectedBank].entries[2].first->chain;
    EXPECT_TRUE(IsRegionShown(block));
    EXPECT_FALSE(IsRegionDrawable(block));
    EXPECT_TRUE(IsRegionDrawable(inner));
    EXPECT_TRUE(IsRegionSelected(inner));
    EXPECT_EQ(GetOutermostStepRepeatNode(inner), block->contents.get());
    view.filtered = d10;
    EXPECT_FALSE(IsRegionDrawable(inner));
}

} // namespace

} // namespace kv
