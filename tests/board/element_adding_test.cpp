#include "board/board_walks.hpp"
#include "board/element_adding.hpp"
#include "board/selected_pair.hpp"
#include "board_fixture.hpp"

namespace {

using ElementStoreTest = BoardTest;

lARC Circle(lPOINT centre, std::int32_t radius) {
    lARC arc = lARC::SetCircle(centre, radius);
    return arc;
}

// Layer 1 of bank 0: D10-D12 flashes, a zero-length draw, a radius-0 full
// circle, a radius-10 circle, a 3 x 2 block of id 7 holding four flashes, and
// a 2 x 3 block holding a 4 x 1 block with five flashes.
class BoardFixture : public ElementStoreTest {
protected:
    void Build() {
        for (const std::int32_t number : {10, 11, 12}) {
            index[number] = dcodes().GetOrAddDCodeIndex(number);
        }
        OpenRegion({0, 1, 0}, kFlash, index[10]);
        AddFlashElement({0, 0});
        AddFlashElement({100, 50});
        OpenRegion({0, 1, 0}, kFlash, index[11]);
        AddFlashElement({5, 5});
        OpenRegion({0, 2, 0}, kFlash, index[12]);
        AddFlashElement({7, 7});
        OpenRegion({0, 1, 0}, kStraight, index[11]);
        degenerateDraw = AddStraightElement({{3, 3}, {3, 3}});
        AddStraightElement({{0, 0}, {10, 0}});
        OpenRegion({0, 1, 0}, kArc, index[12]);
        zeroCircle = AddArcElement(Circle({0, 0}, 0));
        AddArcElement(Circle({50, 50}, 10));
        DiscardCurrentRegionIfEmpty();

        PushBlockLevel(SR_PTR{3, 2, 1000, 1000, {}}, 7);
        OpenRegion({0, 1, 0}, kFlash, index[10]);
        for (int i = 0; i < 4; ++i) {
            AddFlashElement({i, 0});
        }
        PopBlockLevel();

        PushBlockLevel(SR_PTR{2, 3, 5000, 5000, {}}, 8);
        PushBlockLevel(SR_PTR{4, 1, 100, 0, {}}, 9);
        OpenRegion({0, 3, 0}, kFlash, index[11]);
        for (int i = 0; i < 5; ++i) {
            AddFlashElement({i, i});
        }
        PopBlockLevel();
        PopBlockLevel();
    }

    std::uint32_t index[13]{};
    bool degenerateDraw = true;
    bool zeroCircle = true;
};

TEST_F(BoardFixture, CountsFollowTheBlocks) {
    Build();
    EXPECT_FALSE(degenerateDraw);
    EXPECT_FALSE(zeroCircle);
    EXPECT_EQ(scope.board().refused.degenerate, 2u);
    const DIX_DESC& d10 = dcodes().Record(index[10]);
    const DIX_DESC& d11 = dcodes().Record(index[11]);
    const DIX_DESC& d12 = dcodes().Record(index[12]);
    EXPECT_EQ(d10.flashCount, 2u + 4 * 6);
    EXPECT_EQ(d11.flashCount, 1u + 5 * 24);
    EXPECT_EQ(d11.straightCount, 1u);
    EXPECT_EQ(d12.flashCount, 1u);
    EXPECT_EQ(d12.arcCount, 1u);
    const auto& counts = scope.board().layerKindCounts;
    EXPECT_EQ(counts[1][kFlash], 3u + 24);
    EXPECT_EQ(counts[1][kStraight], 1u);
    EXPECT_EQ(counts[1][kArc], 1u);
    EXPECT_EQ(counts[2][kFlash], 1u);
    EXPECT_EQ(counts[3][kFlash], 120u);
    EXPECT_EQ(scope.board().banks[0].highestUsedLayer, 3);
    EXPECT_EQ(scope.board().banks[1].highestUsedLayer, 0);
}

TEST_F(BoardFixture, BlocksNestInTheTargetSublayer) {
    Build();
    const SUBLAYER* sublayer = scope.board().banks[0].entries[3].first;
    ASSERT_NE(sublayer, nullptr);
    const REGION* outer = sublayer->chain;
    ASSERT_TRUE(IsStepRepeatBlock(outer, 8));
    const REGION* inner = GetCompositeFirstChild(outer);
    ASSERT_TRUE(IsStepRepeatBlock(inner, 9));
    const REGION* flashes = GetCompositeFirstChild(inner);
    EXPECT_EQ(flashes->kind, kFlash);
    EXPECT_EQ(EffectiveRegionKind(outer), kFlash);
    EXPECT_EQ(GetRegionLayerNumber(flashes), 3);
    EXPECT_EQ(GetOutermostBlockNode(flashes), outer->contents.get());

    std::vector<std::size_t> depths;
    ForEachRegionInBankLayers(0, SET_OF_SMALL_INTS([](int) { return true; }, 0),
                              [&](REGION*) { depths.push_back(Board().walkStack.levels.size()); });
    EXPECT_EQ(depths, (std::vector<std::size_t>{1, 0, 0, 0, 0, 0, 2}));

    int visits = 0;
    VisitElementsInChain(
        sublayer->chain, nullptr, [&] { return ++visits > 0; }, true);
    EXPECT_EQ(visits, 120);
    EXPECT_EQ(StepCopyOffset, ORIGIN);
}

TEST_F(BoardFixture, FlashesOfOneRegionNewestFirst) {
    Build();
    const REGION* region =
        FindRegionInSublayer(scope.board().banks[0].entries[1].first->chain, kFlash, index[10]);
    ASSERT_NE(region, nullptr);
    const auto* first = static_cast<const FLASH_RECORD*>(region->records);
    EXPECT_EQ(first->point, (lPOINT{100, 50}));
    EXPECT_EQ(first->net, kNoNet);
    EXPECT_EQ(region->box, (lRECT{0, 0, 100, 50}));
}

TEST_F(ElementStoreTest, RecordsOutOfRangeAreCountedNotFiled) {
    const std::uint32_t d10 = dcodes().GetDCodeIndex(10);
    ELEMENT_REC rec;
    rec.kind = kFlash;
    rec.dcode = d10;
    rec.point = {1000000001, 0};
    AddElementFromRecord(rec, true);
    EXPECT_EQ(scope.board().refused.outOfRange, 1u);
    EXPECT_FALSE(LayerHasData(1));
    rec.point = {-1000000000, 0};
    AddElementFromRecord(rec, true);
    EXPECT_EQ(dcodes().Record(d10).flashCount, 1u);
    EXPECT_TRUE(LayerHasData(1));
    ELEMENT_REC none;
    EXPECT_EQ(FindMatchingElement(none, 3), nullptr);
    EXPECT_NE(FindMatchingElement(rec, 1), nullptr);
}

TEST_F(ElementStoreTest, SublayersAreFoundAndAddedInOrder) {
    LAYER_ENTRY& entry = scope.board().banks[2].entries[4];
    EXPECT_EQ(FindOrAddSublayer(entry, -1)->number, 1);
    LAYER_ENTRY& other = scope.board().banks[2].entries[5];
    EXPECT_EQ(FindOrAddSublayer(other, -2)->number, 2);
    EXPECT_EQ(FindOrAddSublayer(other, 0)->number, 2);
    FindOrAddSublayer(other, 7);
    SUBLAYER* five = FindOrAddSublayer(other, 5);
    EXPECT_EQ(five->previous->number, 2);
    EXPECT_EQ(five->next->number, 7);
    EXPECT_EQ(other.count, 3u);
    EXPECT_EQ(FindOrAddSublayer(other, -1)->number, 7);
    EXPECT_EQ(FindOrAddSublayer(other, -2)->number, 8);

    LAYER_ENTRY& mixed = scope.board().banks[3].entries[6];
    for (const std::int32_t n : {1, 3, 4}) {
        FindOrAddSublayer(mixed, n);
    }
    EXPECT_EQ(FindSublayer(mixed, 2)->number, 3);
    EXPECT_EQ(FindSublayer(mixed, -1), nullptr);
    EXPECT_EQ(FindSublayer(mixed, -2)->number, 4);
    EXPECT_EQ(HighestSublayerNumber(mixed, false), 3);
    EXPECT_EQ(HighestSublayerNumber(mixed, true), 4);
    EXPECT_EQ(HighestSublayerNumber(entry, true), -2);
}

TEST_F(ElementStoreTest, DeletingTheLastRegionLowersTheTopLayer) {
    const std::uint32_t d10 = dcodes().GetDCodeIndex(10);
    OpenRegion({0, 12, 0}, kFlash, d10);
    AddFlashElement({1, 1});
    REGION* top = OpenRegion({0, 40, 0}, kFlash, d10);
    AddFlashElement({2, 2});
    EXPECT_EQ(scope.board().banks[0].highestUsedLayer, 40);
    DeleteRegion(top);
    EXPECT_EQ(scope.board().banks[0].highestUsedLayer, 12);
    EXPECT_EQ(dcodes().Record(d10).flashCount, 1u);
    OpenRegion({0, 50, 0}, kStraight, d10);
    EXPECT_TRUE(DiscardCurrentRegionIfEmpty());
    EXPECT_EQ(scope.board().banks[0].highestUsedLayer, 50);
    EXPECT_FALSE(LayerHasData(50));
}

TEST_F(ElementStoreTest, RegionKindsKeepOrDropTheirDCode) {
    EXPECT_EQ(OpenRegion({0, 1, 0}, kRegionKind, 5)->dcode, 10000u);
    EXPECT_EQ(OpenRegion({0, 1, 0}, kRoutingPath, 5)->dcode, 5u);
    REGION* text = OpenRegion({0, 1, 0}, kTextBlock, 5);
    EXPECT_EQ(text->dcode, 5u);
    EXPECT_NE(OpenRegion({0, 1, 0}, kTextBlock, 5), text);
}

TEST_F(ElementStoreTest, EditingKeepsNetAndProperties) {
    const std::uint32_t d10 = dcodes().GetDCodeIndex(10);
    OpenRegion({0, 1, 0}, kFlash, d10);
    AddFlashElement({1, 1});
    SetCurrentElementNet(5 * 64);
    SetCurrentElementNet(-1);
    EL_PROP prop;
    ASSERT_TRUE(prop.Set(scope.board().properties, "Ref", "U1"));
    SetPropInList(*GetElementPropertyList(scope.board().currentDbp), prop);

    ELEMENT_REC& before = scope.board().currentElement;
    before.kind = kFlash;
    before.dcode = d10;
    before.point = {1, 1};
    ELEMENT_REC after;
    after.kind = kFlash;
    after.dcode = d10;
    after.point = {9, 9};
    ASSERT_TRUE(StoreElementRecord(after, false, 3));
    const auto* record = static_cast<const FLASH_RECORD*>(scope.board().currentDbp.element);
    EXPECT_EQ(record->point, (lPOINT{9, 9}));
    EXPECT_EQ(record->net, 5 * 64);
    EXPECT_EQ(record->props.size(), 1u);
    EXPECT_EQ(dcodes().Record(d10).flashCount, 1u);
    EXPECT_FALSE(StoreElementRecord(after, false, 3));
}

TEST_F(ElementStoreTest, AnchorsAndFlags) {
    const std::uint32_t d10 = dcodes().GetDCodeIndex(10);
    REGION* region = OpenRegion({0, 1, 0}, kStraight, d10);
    AddStraightElement({{5, 0}, {1, 9}});
    EXPECT_EQ(GetElementAnchor({region, region->records}), (lPOINT{5, 0}));
    AddStraightElement({{1, 2}, {1, 9}});
    EXPECT_EQ(GetElementAnchor({region, region->records}), (lPOINT{1, 9}));
    SetElementFlag({region, region->records}, true);
    EXPECT_EQ(static_cast<STRAIGHT_RECORD*>(region->records)->net, -63);
    EXPECT_FALSE(HasNet(-63));
    EXPECT_FALSE(HasNet(-1));
    EXPECT_TRUE(HasNet(-65));
}

TEST_F(ElementStoreTest, FreeLayerRuns) {
    const std::uint32_t d10 = dcodes().GetDCodeIndex(10);
    OpenRegion({0, 10, 0}, kFlash, d10);
    AddFlashElement({1, 1});
    OpenRegion({1, 12, 0}, kFlash, d10);
    AddFlashElement({1, 1});
    EXPECT_EQ(FindFreeLayerRun(3), 13);
    EXPECT_EQ(FindFreeLayerRun(250), 0);
    for (std::int32_t layer = 13; layer <= 200; ++layer) {
        OpenRegion({3, layer, 0}, kFlash, d10);
        AddFlashElement({1, 1});
    }
    EXPECT_EQ(FindFreeLayerRun(3), 201);
}

TEST_F(ElementStoreTest, SelectedPairWalksShownSelection) {
    const std::uint32_t d10 = dcodes().GetDCodeIndex(10);
    EXPECT_EQ(SELECTED_PAIR().foundCount, 0);
    REGION* low = OpenRegion({1, 2, 0}, kFlash, d10);
    AddFlashElement({2, 2});
    REGION* high = OpenRegion({1, 5, 0}, kFlash, d10);
    AddFlashElement({5, 5});
    const SELECTED_PAIR pair;
    EXPECT_EQ(pair.foundCount, 2);
    EXPECT_EQ(pair.slots[0].region, high);
    EXPECT_EQ(pair.slots[1].region, low);

    SetLayerFlagBits(5, false, kLayerVisible);
    EXPECT_EQ(SELECTED_PAIR().foundCount, 1);
    SetLayerFlagBits(5, true, kLayerVisible);

    OpenRegion({1, 5, 0}, kFlash, d10);
    AddFlashElement({6, 6});
    const SELECTED_PAIR three;
    EXPECT_EQ(three.foundCount, -1);
    EXPECT_EQ(three.slots[1].region, high);
}

TEST_F(ElementStoreTest, SelectedBlockCountsOnce) {
    const std::uint32_t d10 = dcodes().GetDCodeIndex(10);
    PushBlockLevel(SR_PTR{2, 2, 10, 10, {}}, 3);
    OpenRegion({1, 4, 0}, kFlash, d10);
    AddFlashElement({1, 1});
    AddFlashElement({2, 2});
    AddFlashElement({3, 3});
    PopBlockLevel();
    const SELECTED_PAIR pair;
    EXPECT_EQ(pair.foundCount, 1);
    EXPECT_EQ(pair.slots[0].region->kind, kStepRepeat);
}

} // namespace
