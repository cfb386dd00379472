/*
 * Checks how elements are filed into the board store, found again, edited and removed, along with
 * the counts, boxes, net words and properties kept beside them. The basic path opens a region at a
 * bank, layer and sublayer, then calls an Add function, which files into the region opened last.
 * Results are read back through the region's record list or through currentDbp, the pair of region
 * and element last worked on. Editing instead starts from currentElement, which describes the
 * stored element to replace. Order matters within a test, since each call moves this shared board
 * state.
 */
#include "board/elements/element_adding.hpp"
#include "board/elements/selected_pair.hpp"
#include "board/walks/board_walks.hpp"
#include "board_fixture.hpp"

namespace kv {

namespace {

using ElementStoreTest = BoardTest;

lARC Circle(lPOINT centre, std::int32_t radius) {
    lARC arc = lARC::SetCircle(centre, radius);
    return arc;
}

// Layer 1 of bank 0: D10-D12 flashes, a zero-length draw, a radius-0 full
// circle, a radius-10 circle, a region, a 3 x 2 block of id 7 holding four flashes, and
// a 2 x 3 block holding a 4 x 1 block with five flashes.
class BoardFixture : public ElementStoreTest {
protected:
    // Every Add call files into the region opened just before it, so the OpenRegion and Add lines
    // must stay paired. The expected numbers in the tests below are worked out from this exact
    // sequence.
    void Build() {
        for (const std::int32_t number : {10, 11, 12}) {
            index[number] = dcodes().GetOrAddDCodeIndex(number);
        }
        OpenRegion({kUnselectedBank, 1, 0}, kFlash, index[10]);
        AddFlashElement({0, 0});
        AddFlashElement({100, 50});
        OpenRegion({kUnselectedBank, 1, 0}, kFlash, index[11]);
        AddFlashElement({5, 5});
        OpenRegion({kUnselectedBank, 2, 0}, kFlash, index[12]);
        AddFlashElement({7, 7});
        OpenRegion({kUnselectedBank, 1, 0}, kStraight, index[11]);
        degenerateDraw = AddStraightElement({{3, 3}, {3, 3}});
        AddStraightElement({{0, 0}, {10, 0}});
        OpenRegion({kUnselectedBank, 1, 0}, kArc, index[12]);
        zeroCircle = AddArcElement(Circle({0, 0}, 0));
        AddArcElement(Circle({50, 50}, 10));
        // The region still holds the radius-10 circle, so this call has to leave it in place; the
        // arc counts of 1 checked later depend on that.
        DiscardCurrentRegionIfEmpty();
        OpenRegion({kUnselectedBank, 1, 0}, kRegionKind, index[10]);
        AddRegionElement(NewSquareGroup({0, 0}, 40));

        // Regions opened between this push and its pop go inside the block. With 3 x 2 copies,
        // each flash added here counts six times.
        PushBlockLevel(SR_PTR{3, 2, 1000, 1000, {}}, 7);
        OpenRegion({kUnselectedBank, 1, 0}, kFlash, index[10]);
        for (int i = 0; i < 4; ++i) {
            AddFlashElement({i, 0});
        }
        PopBlockLevel();

        // The block levels are pushed before any layer is named. The OpenRegion below them decides
        // that both blocks belong to layer 3.
        PushBlockLevel(SR_PTR{2, 3, 5000, 5000, {}}, 8);
        PushBlockLevel(SR_PTR{4, 1, 100, 0, {}}, 9);
        OpenRegion({kUnselectedBank, 3, 0}, kFlash, index[11]);
        for (int i = 0; i < 5; ++i) {
            AddFlashElement({i, i});
        }
        PopBlockLevel();
        PopBlockLevel();
    }

    // Indexed by D-code number, hence 13 entries for numbers up to 12; Build fills only 10, 11 and
    // 12.
    std::uint32_t index[13]{};
    // Both flags start true so that the checks for false pass only if Build ran and the two
    // degenerate elements were refused.
    bool degenerateDraw = true;
    bool zeroCircle = true;
};

TEST_F(BoardFixture, CountsFollowTheBlocks) {
    Build();
    EXPECT_FALSE(degenerateDraw);
    EXPECT_FALSE(zeroCircle);
    // The two refusals are the zero-length draw and the radius-0 circle. Neither shows up in the
    // kind counts below.
    EXPECT_EQ(scope.board().refused.degenerate, 2u);
    const DIX_DESC& d10 = dcodes().Record(index[10]);
    const DIX_DESC& d11 = dcodes().Record(index[11]);
    const DIX_DESC& d12 = dcodes().Record(index[12]);
    // Counts are of placed copies, not stored records: D10 has 2 plain flashes and 4 x 6 in the
    // block, 26 in all. D11 has 1 plain and 5 in nested blocks of 2 x 3 and 4 x 1, so 1 + 5 x 24 =
    // 121.
    EXPECT_EQ(d10.flashCount, 2u + 4 * 6);
    EXPECT_EQ(d11.flashCount, 1u + 5 * 24);
    EXPECT_EQ(d11.straightCount, 1u);
    EXPECT_EQ(d12.flashCount, 1u);
    EXPECT_EQ(d12.arcCount, 1u);
    const auto& counts = scope.board().layerKindCounts;
    // The three plain flashes are two of D10 and one of D11. The D12 flash sits on layer 2 and so
    // is counted there instead.
    EXPECT_EQ(counts[1][kFlash], 3u + 24);
    EXPECT_EQ(counts[1][kStraight], 1u);
    EXPECT_EQ(counts[1][kArc], 1u);
    EXPECT_EQ(counts[1][kRegionKind], 1u);
    EXPECT_EQ(scope.board().regionComponentCount, 1u);
    EXPECT_EQ(counts[2][kFlash], 1u);
    EXPECT_EQ(counts[3][kFlash], 120u);
    EXPECT_EQ(scope.board().banks[kUnselectedBank].highestUsedLayer, 3);
    EXPECT_EQ(scope.board().banks[kSelectedBank].highestUsedLayer, 0);
}

TEST_F(BoardFixture, BlocksNestInTheTargetSublayer) {
    Build();
    const SUBLAYER* sublayer = scope.board().banks[kUnselectedBank].entries[3].first;
    ASSERT_NE(sublayer, nullptr);
    const REGION* outer = sublayer->chain;
    ASSERT_TRUE(IsStepRepeatBlock(outer, 8));
    const REGION* inner = GetCompositeFirstChild(outer);
    ASSERT_TRUE(IsStepRepeatBlock(inner, 9));
    const REGION* flashes = GetCompositeFirstChild(inner);
    EXPECT_EQ(flashes->kind, kFlash);
    // A block has no element kind of its own for this purpose: the answer comes from the flashes
    // two levels down.
    EXPECT_EQ(EffectiveRegionKind(outer), kFlash);
    EXPECT_EQ(GetRegionLayerNumber(flashes), 3);
    EXPECT_EQ(GetOutermostBlockNode(flashes), outer->contents.get());

    std::vector<std::size_t> depths;
    ForEachRegionInBankLayers(kUnselectedBank, SET_OF_SMALL_INTS([](int) { return true; }, 0),
                              [&](REGION*) { depths.push_back(Board().walkStack.levels.size()); });
    // The walk goes up the layers and, within layer 1, meets the newest region first. That gives
    // the flashes in block 7 at depth 1, five plain regions, the one on layer 2, then the flashes
    // under two blocks at depth 2. Block nodes themselves are not handed to the callback.
    EXPECT_EQ(depths, (std::vector<std::size_t>{1, 0, 0, 0, 0, 0, 0, 2}));

    int visits = 0;
    // The callback returns true each time so that the walk goes on. Five stored flashes in 24
    // copies make 120 visits, and StepCopyOffset must be back at the origin afterwards.
    VisitElementsInChain(
        sublayer->chain, nullptr, [&] { return ++visits > 0; }, true);
    EXPECT_EQ(visits, 120);
    EXPECT_EQ(StepCopyOffset, ORIGIN);
}

TEST_F(BoardFixture, FlashesOfOneRegionNewestFirst) {
    Build();
    const REGION* region = FindRegionInSublayer(
        scope.board().banks[kUnselectedBank].entries[1].first->chain, kFlash, index[10]);
    ASSERT_NE(region, nullptr);
    // Records are put at the head of the list, so the flash added second, at (100, 50), comes
    // first.
    const auto* first = static_cast<const FLASH_RECORD*>(region->records);
    EXPECT_EQ(first->point, (lPOINT{100, 50}));
    EXPECT_EQ(first->net, kNoNet);
    // The box spans the flash points alone; the size of the D-code is not added to it.
    EXPECT_EQ(region->box, (lRECT{0, 0, 100, 50}));
}

TEST_F(ElementStoreTest, RecordsOutOfRangeAreCountedNotFiled) {
    const std::uint32_t d10 = dcodes().GetDCodeIndex(10);
    ELEMENT_REC rec;
    rec.kind = kFlash;
    rec.dcode = d10;
    // One unit past 1000000000 is refused and counted, and the layer stays empty. The value
    // -1000000000 further down lies exactly on the limit and is accepted.
    rec.point = {1000000001, 0};
    AddElementFromRecord(rec, true);
    EXPECT_EQ(scope.board().refused.outOfRange, 1u);
    EXPECT_FALSE(LayerHasData(1));
    rec.point = {-1000000000, 0};
    AddElementFromRecord(rec, true);
    EXPECT_EQ(dcodes().Record(d10).flashCount, 1u);
    EXPECT_TRUE(LayerHasData(1));
    // A record without a kind matches nothing, whatever banks are searched. The banks are passed
    // as a bit mask, hence BankBit in the next call.
    ELEMENT_REC none;
    EXPECT_EQ(FindMatchingElement(none, kBoardBanks), nullptr);
    EXPECT_NE(FindMatchingElement(rec, BankBit(kUnselectedBank)), nullptr);
}

TEST_F(ElementStoreTest, RegionRecordsTakeOverTheirGroups) {
    REGION* region = OpenRegion({kUnselectedBank, 1, 0}, kRegionKind, 10000);
    // A null group and a polygon of only two vertices are both refused, and each adds one to the
    // degenerate count.
    EXPECT_FALSE(AddRegionElement(nullptr));
    EXPECT_FALSE(AddRegionElement(NewPolygonGroup({0, 0, 5, 5})));
    EXPECT_EQ(scope.board().refused.degenerate, 2u);
    lPOLYGROUP* group = NewPolygonGroup({10, 20, 30, 20, 30, 40});
    // The net number sits above the low six bits of the word, so 5 * 64 is net 5 with no flag set.
    group->tag = 5 * 64;
    ASSERT_TRUE(AddRegionElement(group));
    auto* record = static_cast<REGION_RECORD*>(region->records);
    EXPECT_EQ(record->group.tag, 5 * 64);
    EXPECT_EQ(*GetRecordNetWord(kRegionKind, region->records), 5 * 64);
    EXPECT_EQ(region->box, (lRECT{10, 20, 30, 40}));
    EXPECT_EQ(GetElementAnchor({region, region->records}), (lPOINT{10, 20}));
    // Polygon 44 + 4 per word, empty property list 4.
    EXPECT_EQ(RecordMemorySize(kRegionKind, *record), 44u + 4 * 6 + 4);

    lPOLYGROUP* list = NewSquareGroup({0, 0}, 1);
    // The one-vertex polygon in the middle is skipped without ending the run, so each call below
    // files two of the three.
    list->next = NewPolygonGroup({1, 1});
    list->next->next = NewSquareGroup({100, 0}, 2);
    const std::int32_t copied = AddPolygonListCopies(list);
    EXPECT_EQ(copied, 2);
    // Unlike the copying call above, this one consumes the list and sets the caller's pointer to
    // null. The total is then 1 + 2 + 2 = 5 polygons.
    EXPECT_EQ(AddPolygonListElements(list), 2);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(scope.board().layerKindCounts[1][kRegionKind], 5u);
    EXPECT_EQ(scope.board().regionComponentCount, 5u);
    // The box has grown to take in all five: x reaches 102 from the square at 100 with side 2,
    // while y stays at 40 from the triangle.
    EXPECT_EQ(region->box, (lRECT{0, 0, 102, 40}));

    // A copy keeps the net word but not the properties.
    EL_PROP prop;
    ASSERT_TRUE(prop.Set(scope.board().properties, "Ref", "U1"));
    SetPropInList(record->props, prop);
    REGION* target = OpenRegion({kUnselectedBank, 2, 0}, kRegionKind, 10000);
    ASSERT_TRUE(AddCopyOfElement({target, record}));
    const auto* copy = static_cast<const REGION_RECORD*>(target->records);
    EXPECT_EQ(copy->group, record->group);
    EXPECT_EQ(copy->group.tag, 5 * 64);
    EXPECT_TRUE(copy->props.empty());
    EXPECT_NE(copy->group.polys, record->group.polys);
}

TEST_F(ElementStoreTest, RegionsAtPositionsCarryTheirProperties) {
    EL_PROP_LIST props(1);
    ASSERT_TRUE(props.front().Set(scope.board().properties, "Ref", "U7"));
    // The layer of currentElement decides where the polygons go, so it has to be set before the
    // Add calls.
    scope.board().currentElement.layer = 4;
    EXPECT_TRUE(AddRegionAtCurrentPosition(NewSquareGroup({0, 0}, 10), props));
    const REGION* region = scope.board().currentDbp.region;
    EXPECT_EQ(region->kind, kRegionKind);
    EXPECT_EQ(GetRegionLayerNumber(region), 4);
    EXPECT_EQ(static_cast<const REGION_RECORD*>(region->records)->props.size(), 1u);

    scope.board().currentElement.layer = 6;
    // A refused polygon must not leave an empty region behind that would make layer 6 look used.
    EXPECT_FALSE(AddRegionAtCurrentPosition(NewPolygonGroup({0, 0}), props));
    EXPECT_FALSE(LayerHasData(6));

    lPOLYGROUP* list = NewSquareGroup({0, 0}, 3);
    list->next = NewSquareGroup({5, 5}, 3);
    EXPECT_EQ(AddPolygonListWithProps(list, props), 2);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(scope.board().layerKindCounts[6][kRegionKind], 2u);
    for (const ELEMENT_RECORD* r = scope.board().currentDbp.region->records; r != nullptr;
         r = r->next) {
        EXPECT_EQ(static_cast<const REGION_RECORD*>(r)->props.size(), 1u);
    }

    lPOLYGROUP* degenerate = NewPolygonGroup({0, 0});
    // Even when nothing could be filed the list is consumed, and the layer entry ends with no
    // sublayer.
    EXPECT_EQ(AddPolygonListAtPosition(degenerate, 9, 1), 0);
    EXPECT_EQ(degenerate, nullptr);
    EXPECT_EQ(scope.board().banks[kNewUnselectedBank].entries[9].count, 0u);
    lPOLYGROUP* one = NewSquareGroup({0, 0}, 3);
    EXPECT_EQ(AddPolygonListAtPosition(one, 9, 1), 1);
    EXPECT_EQ(scope.board().banks[kNewUnselectedBank].entries[9].count, 1u);

    // Filing by reference makes a copy, so the caller still owns the group and frees it through
    // the unique_ptr.
    const std::unique_ptr<lPOLYGROUP> kept(NewSquareGroup({0, 0}, 8));
    EXPECT_TRUE(AddRegionCopyAt(*kept, {kSelectedBank, 7, 3}));
    EXPECT_EQ(GetRegionPosition(scope.board().currentDbp.region), (POSITION{kSelectedBank, 7, 3}));
}

TEST_F(ElementStoreTest, RegionDescriptorsAreCheckedAndTakenOver) {
    ELEMENT_REC rec;
    rec.kind = kRegionKind;
    // The corner at 1000000000 is still in range, but the side of 1 takes the square to
    // 1000000001. The whole polygon is refused and the descriptor keeps its group.
    rec.group.reset(NewSquareGroup({1000000000, 0}, 1));
    AddElementFromRecord(rec, false);
    EXPECT_EQ(scope.board().refused.outOfRange, 1u);
    EXPECT_FALSE(LayerHasData(1));
    EXPECT_NE(rec.group, nullptr);

    rec.group.reset(NewSquareGroup({-1000000000, 0}, 1));
    // With true the record gets a copy and the descriptor keeps its group, which lets the same
    // descriptor be matched and filed again. With false the store takes the group over and the
    // descriptor is left with null.
    AddElementFromRecord(rec, true);
    EXPECT_NE(rec.group, nullptr);
    EXPECT_NE(FindMatchingElement(rec, BankBit(kUnselectedBank)), nullptr);
    AddElementFromRecord(rec, false);
    EXPECT_EQ(rec.group, nullptr);
    EXPECT_EQ(scope.board().layerKindCounts[1][kRegionKind], 2u);
}

TEST_F(ElementStoreTest, EditingARegionKeepsItsProperties) {
    OpenRegion({kUnselectedBank, 1, 0}, kRegionKind, 10000);
    AddRegionElement(NewSquareGroup({0, 0}, 10));
    SetComponentNameAndPin(scope.board().properties,
                           *GetElementPropertyList(scope.board().currentDbp), "U1", "3");

    // StoreElementRecord looks for an element matching currentElement, so this must describe the
    // square as it is stored now.
    ELEMENT_REC& before = scope.board().currentElement;
    before.kind = kRegionKind;
    before.group.reset(NewSquareGroup({0, 0}, 10));
    ELEMENT_REC after;
    after.kind = kRegionKind;
    after.group.reset(NewSquareGroup({50, 50}, 20));
    ASSERT_TRUE(StoreElementRecord(after, false, kBoardBanks));
    const REGION* region = scope.board().currentDbp.region;
    const auto* record = static_cast<const REGION_RECORD*>(scope.board().currentDbp.element);
    EXPECT_EQ(record->group, *after.group);
    // The name and pin properties belonged to the old polygon and move to the new one, although
    // the descriptor carries none. The layer count of 1 shows a replacement, not an addition.
    EXPECT_EQ(record->props.size(), 2u);
    EXPECT_EQ(region->box, (lRECT{50, 50, 70, 70}));
    EXPECT_EQ(scope.board().layerKindCounts[1][kRegionKind], 1u);
}

TEST_F(ElementStoreTest, PropertiesOfRecordsByKind) {
    PROPERTY_TABLE& table = scope.board().properties;
    EXPECT_EQ(GetCurrentElementProps(), nullptr);
    REGION* region = OpenRegion({kUnselectedBank, 1, 0}, kRegionKind, 10000);
    AddRegionElement(NewSquareGroup({0, 0}, 10));
    EL_PROP prop;
    ASSERT_TRUE(prop.Set(table, "Side", "-90"));
    EXPECT_TRUE(SetPropOfRecord({region, region->records}, prop));
    ASSERT_TRUE(prop.Set(table, "Side", "45"));
    // Setting a property whose definition is already in the list overwrites its value, so the list
    // stays at one entry and reads 45.
    EXPECT_TRUE(SetPropOfRecord({region, region->records}, prop));
    EL_PROP_LIST* list = GetCurrentElementProps();
    ASSERT_EQ(list, &static_cast<REGION_RECORD*>(region->records)->props);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->front().number, 45);

    SetComponentPinProps(table, *list, "U3", "", "2");
    // Side, the component name and the pin make three; no component type entry is added.
    EXPECT_EQ(list->size(), 3u);
    EXPECT_EQ(ComponentPinText(table, *list), "U3-2");
    EXPECT_EQ(
        FindElProp(*list,
                   [&](const EL_PROP& p) { return p.definition == table.ComponentTypeDef(); }),
        nullptr);

    PushBlockLevel(SR_PTR{2, 1, 10, 0, {}}, 3);
    OpenRegion({kUnselectedBank, 2, 0}, kFlash, dcodes().GetDCodeIndex(10));
    AddFlashElement({0, 0});
    PopBlockLevel();
    REGION* block = scope.board().banks[kUnselectedBank].entries[2].first->chain;
    // A block node has no element record to hold a property, so the call reports failure.
    EXPECT_FALSE(SetPropOfRecord({block, nullptr}, prop));
}

TEST_F(ElementStoreTest, SublayersAreFoundAndAddedInOrder) {
    LAYER_ENTRY& entry = scope.board().banks[kNewUnselectedBank].entries[4];
    // Negative numbers are requests: -1 asks for an odd, paint sublayer and -2 for an even,
    // scratch one. In an empty entry they give 1 and 2, while 0 accepts a sublayer that is already
    // there.
    EXPECT_EQ(FindOrAddSublayer(entry, -1)->number, 1);
    LAYER_ENTRY& other = scope.board().banks[kNewUnselectedBank].entries[5];
    EXPECT_EQ(FindOrAddSublayer(other, -2)->number, 2);
    EXPECT_EQ(FindOrAddSublayer(other, 0)->number, 2);
    FindOrAddSublayer(other, 7);
    // Sublayers stay sorted by number whatever the order of adding: 5 is linked between 2 and 7.
    SUBLAYER* five = FindOrAddSublayer(other, 5);
    EXPECT_EQ(five->previous->number, 2);
    EXPECT_EQ(five->next->number, 7);
    EXPECT_EQ(other.count, 3u);
    // The top sublayer is 7, which is odd, so -1 reuses it while -2 has to add 8 above it.
    EXPECT_EQ(FindOrAddSublayer(other, -1)->number, 7);
    EXPECT_EQ(FindOrAddSublayer(other, -2)->number, 8);

    LAYER_ENTRY& mixed = scope.board().banks[kNewSelectedBank].entries[6];
    for (const std::int32_t n : {1, 3, 4}) {
        FindOrAddSublayer(mixed, n);
    }
    // A missing number finds the next higher one, here 3 for 2. A search for -1 gives null because
    // the top sublayer, 4, is even; lookups do not add one.
    EXPECT_EQ(FindSublayer(mixed, 2)->number, 3);
    EXPECT_EQ(FindSublayer(mixed, -1), nullptr);
    EXPECT_EQ(FindSublayer(mixed, -2)->number, 4);
    EXPECT_EQ(HighestSublayerNumber(mixed, false), 3);
    EXPECT_EQ(HighestSublayerNumber(mixed, true), 4);
    // The entry holds only sublayer 1, so there is no even number to report and the request value
    // -2 comes back.
    EXPECT_EQ(HighestSublayerNumber(entry, true), -2);
}

TEST_F(ElementStoreTest, DeletingTheLastRegionLowersTheTopLayer) {
    const std::uint32_t d10 = dcodes().GetDCodeIndex(10);
    OpenRegion({kUnselectedBank, 12, 0}, kFlash, d10);
    AddFlashElement({1, 1});
    REGION* top = OpenRegion({kUnselectedBank, 40, 0}, kFlash, d10);
    AddFlashElement({2, 2});
    EXPECT_EQ(scope.board().banks[kUnselectedBank].highestUsedLayer, 40);
    DeleteRegion(top);
    // The top layer drops past the empty layers straight to 12, the next one in use.
    EXPECT_EQ(scope.board().banks[kUnselectedBank].highestUsedLayer, 12);
    EXPECT_EQ(dcodes().Record(d10).flashCount, 1u);
    OpenRegion({kUnselectedBank, 50, 0}, kStraight, d10);
    EXPECT_TRUE(DiscardCurrentRegionIfEmpty());
    // Discarding an empty region, unlike deleting one, does not lower the top layer. Treat
    // highestUsedLayer as an upper bound and ask LayerHasData whether a layer holds anything.
    EXPECT_EQ(scope.board().banks[kUnselectedBank].highestUsedLayer, 50);
    EXPECT_FALSE(LayerHasData(50));
}

TEST_F(ElementStoreTest, RegionKindsKeepOrDropTheirDCode) {
    // Polygons have no use for a D-code, so 10000 replaces the 5 passed in. Text blocks keep
    // theirs but get a new region on each opening, even at the same position.
    EXPECT_EQ(OpenRegion({kUnselectedBank, 1, 0}, kRegionKind, 5)->dcode, 10000u);
    EXPECT_EQ(OpenRegion({kUnselectedBank, 1, 0}, kRoutingPath, 5)->dcode, 5u);
    REGION* text = OpenRegion({kUnselectedBank, 1, 0}, kTextBlock, 5);
    EXPECT_EQ(text->dcode, 5u);
    EXPECT_NE(OpenRegion({kUnselectedBank, 1, 0}, kTextBlock, 5), text);
}

TEST_F(ElementStoreTest, EditingKeepsNetAndProperties) {
    const std::uint32_t d10 = dcodes().GetDCodeIndex(10);
    OpenRegion({kUnselectedBank, 1, 0}, kFlash, d10);
    AddFlashElement({1, 1});
    SetCurrentElementNet(5 * 64);
    // A net word of -1 leaves the net as it was; the check for 5 * 64 after the edit relies on
    // this.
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
    ASSERT_TRUE(StoreElementRecord(after, false, kBoardBanks));
    const auto* record = static_cast<const FLASH_RECORD*>(scope.board().currentDbp.element);
    EXPECT_EQ(record->point, (lPOINT{9, 9}));
    EXPECT_EQ(record->net, 5 * 64);
    EXPECT_EQ(record->props.size(), 1u);
    EXPECT_EQ(dcodes().Record(d10).flashCount, 1u);
    ClearCurrentNet();
    EXPECT_EQ(record->net, kNoNet);
    // The failed store also clears the current element, so the net word that ClearCurrentNet could
    // still reach is now null.
    EXPECT_FALSE(StoreElementRecord(after, false, kBoardBanks));
    EXPECT_EQ(GetCurrentNetWord(), nullptr);
}

TEST_F(ElementStoreTest, AnchorsAndFlags) {
    const std::uint32_t d10 = dcodes().GetDCodeIndex(10);
    REGION* region = OpenRegion({kUnselectedBank, 1, 0}, kStraight, d10);
    AddStraightElement({{5, 0}, {1, 9}});
    // In both draws the anchor is the end with the larger x, here 5. The next draw has equal x
    // values, and the larger y of 9 decides.
    EXPECT_EQ(GetElementAnchor({region, region->records}), (lPOINT{5, 0}));
    AddStraightElement({{1, 2}, {1, 9}});
    EXPECT_EQ(GetElementAnchor({region, region->records}), (lPOINT{1, 9}));
    SetElementFlag({region, region->records}, true);
    // The flag is the lowest bit: -64 with that bit set is -63. Words from -64 to -1 all shift
    // down to net number -1, meaning no net, while -65 gives -2 and counts as a net.
    EXPECT_EQ(static_cast<STRAIGHT_RECORD*>(region->records)->net, -63);
    EXPECT_FALSE(HasNet(-63));
    EXPECT_FALSE(HasNet(-1));
    EXPECT_TRUE(HasNet(-65));
}

TEST_F(ElementStoreTest, FreeLayerRuns) {
    const std::uint32_t d10 = dcodes().GetDCodeIndex(10);
    OpenRegion({kUnselectedBank, 10, 0}, kFlash, d10);
    AddFlashElement({1, 1});
    OpenRegion({kSelectedBank, 12, 0}, kFlash, d10);
    AddFlashElement({1, 1});
    // The run starts above the highest layer used in any bank, so the gap at 1 to 9 is not
    // offered. When no run is long enough the answer is 0.
    EXPECT_EQ(FindFreeLayerRun(3), 13);
    EXPECT_EQ(FindFreeLayerRun(250), 0);
    for (std::int32_t layer = 13; layer <= 200; ++layer) {
        OpenRegion({kNewSelectedBank, layer, 0}, kFlash, d10);
        AddFlashElement({1, 1});
    }
    EXPECT_EQ(FindFreeLayerRun(3), 201);
}

TEST_F(ElementStoreTest, SelectedPairWalksShownSelection) {
    const std::uint32_t d10 = dcodes().GetDCodeIndex(10);
    EXPECT_EQ(SELECTED_PAIR().foundCount, 0);
    REGION* low = OpenRegion({kSelectedBank, 2, 0}, kFlash, d10);
    AddFlashElement({2, 2});
    REGION* high = OpenRegion({kSelectedBank, 5, 0}, kFlash, d10);
    AddFlashElement({5, 5});
    const SELECTED_PAIR pair;
    EXPECT_EQ(pair.foundCount, 2);
    // Slots fill from the highest layer down, whatever the order in which the elements were added.
    EXPECT_EQ(pair.slots[0].region, high);
    EXPECT_EQ(pair.slots[1].region, low);

    SetLayerFlagBits(5, false, kLayerVisible);
    EXPECT_EQ(SELECTED_PAIR().foundCount, 1);
    SetLayerFlagBits(5, true, kLayerVisible);

    OpenRegion({kSelectedBank, 5, 0}, kFlash, d10);
    AddFlashElement({6, 6});
    const SELECTED_PAIR three;
    // More than two selected elements give -1 instead of a count. The slots still hold the first
    // two found, both from the layer 5 region, so slot 1 is no longer the lower one.
    EXPECT_EQ(three.foundCount, -1);
    EXPECT_EQ(three.slots[1].region, high);
}

TEST_F(ElementStoreTest, SelectedBlockCountsOnce) {
    const std::uint32_t d10 = dcodes().GetDCodeIndex(10);
    PushBlockLevel(SR_PTR{2, 2, 10, 10, {}}, 3);
    OpenRegion({kSelectedBank, 4, 0}, kFlash, d10);
    AddFlashElement({1, 1});
    AddFlashElement({2, 2});
    AddFlashElement({3, 3});
    PopBlockLevel();
    const SELECTED_PAIR pair;
    // Three flashes in 2 x 2 copies would be twelve, but the walk takes the whole block as one
    // element and hands out its block region.
    EXPECT_EQ(pair.foundCount, 1);
    EXPECT_EQ(pair.slots[0].region->kind, kStepRepeat);
}

} // namespace

} // namespace kv
