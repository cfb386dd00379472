/*
 * Fills a small board and checks the helpers that link, move and walk its sub-layers, region
 * chains and element records. The walks differ in how they treat a step-and-repeat block: some
 * report the block's own region, some report the regions inside it, and one reports both, so their
 * counts differ on the same layers. Element visitors take no argument and read the current element
 * from Board().currentDbp. A visitor that returns false ends the walk.
 */
#include "board/elements/element_adding.hpp"
#include "board/store/chain_links.hpp"
#include "board/walks/board_walks.hpp"
#include "board_fixture.hpp"

#include <algorithm>
#include <vector>

namespace kv {

namespace {

// Bank 0 layer 1: D10 flashes (0,0), (1,1) and a D11 flash; bank 1 layer 1: a
// flash; bank 0 layer 2: a 2 x 2 block holding two flashes; bank 0 layer 3: a
// component.
class BoardWalkTest : public BoardTest {
protected:
    // New regions and elements go to the head of their chains, so walks meet them in reverse: the
    // D11 region before the D10 one, and (1,1) before (0,0). The block is popped before layer 3 is
    // opened, which keeps the component outside it.
    BoardWalkTest() {
        d10 = dcodes().GetDCodeIndex(10);
        flashes = OpenRegion({kUnselectedBank, 1, 0}, kFlash, d10);
        AddFlashElement({0, 0});
        AddFlashElement({1, 1});
        OpenRegion({kUnselectedBank, 1, 0}, kFlash, dcodes().GetDCodeIndex(11));
        AddFlashElement({2, 2});
        OpenRegion({kSelectedBank, 1, 0}, kFlash, d10);
        AddFlashElement({3, 3});
        PushBlockLevel(SR_PTR{2, 2, 10, 10, {}}, 5);
        OpenRegion({kUnselectedBank, 2, 0}, kFlash, d10);
        AddFlashElement({4, 4});
        AddFlashElement({5, 5});
        PopBlockLevel();
        OpenRegion({kUnselectedBank, 3, 0}, kComponent, 10000);
        auto* component = new COMPONENT_RECORD;
        component->component = std::make_shared<QXT::ComponentInfo>();
        AddRecordToCurrentRegion(component);
    }

    LAYER_ENTRY& Entry(std::size_t bank, std::size_t layer) {
        return scope.board().banks[bank].entries[layer];
    }

    std::uint32_t d10 = 0;
    REGION* flashes = nullptr;
};

SET_OF_SMALL_INTS Layers(std::initializer_list<int> layers) {
    const std::vector<int> members(layers);
    return SET_OF_SMALL_INTS(
        [members](int layer) {
            return std::find(members.begin(), members.end(), layer) != members.end();
        },
        0);
}

TEST_F(BoardWalkTest, ChainLinks) {
    // A reference to the stored pointer, because LinkTo returns the address of the link that holds
    // a node: the head itself for the first region, the predecessor's next for the second. A null
    // node gives null.
    REGION*& head = Entry(kUnselectedBank, 1).first->chain;
    REGION* second = head->next;
    EXPECT_EQ(LinkTo(head, head), &head);
    EXPECT_EQ(LinkTo(head, second), &head->next);
    EXPECT_EQ(LinkTo(head, static_cast<const REGION*>(nullptr)), nullptr);

    CListE<DBP> items;
    AppendChainItems(items, flashes);
    ASSERT_EQ(items.count, 2);
    EXPECT_EQ(items.head->item, (DBP{flashes, flashes->records}));
    EXPECT_EQ(items.tail->item.element, flashes->records->next);

    ELEMENT_RECORD* first = flashes->records;
    // PopFront moves flashes->records on to the second element and clears the popped record's
    // next, so the test has to free that record itself.
    EXPECT_EQ(PopFront(flashes->records), first);
    EXPECT_EQ(first->next, nullptr);
    int freed = 0;
    // The callback frees the record it is given, so the walk must read next before the call.
    ForEachNode(first, [&freed](ELEMENT_RECORD* record) {
        FreeElementRecord(kFlash, record);
        ++freed;
    });
    EXPECT_EQ(freed, 1);
    ELEMENT_RECORD* empty = nullptr;
    EXPECT_EQ(PopFront(empty), nullptr);

    // Ids may repeat: a and b both have 2, and the map's sorted order makes a the answer.
    const std::map<std::string, std::int32_t, std::less<>> ids{{"b", 2}, {"a", 2}, {"c", 3}};
    std::string name;
    EXPECT_TRUE(NameOfId(ids, name, 2));
    EXPECT_EQ(name, "a");
    EXPECT_FALSE(NameOfId(ids, name, 9));
}

TEST_F(BoardWalkTest, SublayersAreInsertedAndTakenOver) {
    LAYER_ENTRY& entry = Entry(kNewSelectedBank, 9);
    FindOrAddSublayer(entry, 3);
    SUBLAYER* five = FindOrAddSublayer(entry, 5);
    SUBLAYER data;
    data.type = kSublayerNode;
    data.number = 4;
    REGION* region = InitRegion(kFlash, d10);
    LinkRegionAtHead(data, region);
    // The insert moves the chain out of data and makes the new node the region's owner, so the
    // region is not left in two places.
    SUBLAYER* four = InsertSublayerBefore(entry, five, data);
    EXPECT_EQ(data.chain, nullptr);
    EXPECT_EQ(region->owner, four);
    EXPECT_EQ(four->previous->number, 3);
    EXPECT_EQ(four->next, five);
    EXPECT_EQ(entry.count, 3u);
    // A null position appends at the end and brings the count to 4.
    EXPECT_EQ(InsertSublayerBefore(entry, nullptr, data), entry.last);

    LAYER_ENTRY& target = Entry(kNewUnselectedBank, 9);
    // The kept region pointer stays valid, and its position now names the bank of the target
    // entry.
    TakeOverSublayers(target, entry);
    EXPECT_EQ(entry.count, 0u);
    EXPECT_EQ(entry.first, nullptr);
    EXPECT_EQ(target.count, 4u);
    EXPECT_EQ(GetRegionPosition(region), (POSITION{kNewUnselectedBank, 9, 4}));
    EXPECT_EQ(GetEntryPosition(target), (POSITION{kNewUnselectedBank, 9, 0}));
    EXPECT_EQ(GetNodeBank(region->owner), 2);
}

TEST_F(BoardWalkTest, ElementsOfLayersInBothBoardBanks) {
    std::vector<lPOINT> seen;
    const RecordVisit collect = [&seen] {
        seen.push_back(static_cast<const FLASH_RECORD*>(Board().currentDbp.element)->point);
        return true;
    };
    EXPECT_TRUE(ForEachElementInLayers(Layers({1, 2}), collect));
    // The order is layer by layer, unselected bank first: three flashes, then 3,3 from the
    // selected bank, then layer 2. The block's flashes appear once, not for its 2 x 2 = 4 copies.
    EXPECT_EQ(seen, (std::vector<lPOINT>{{2, 2}, {1, 1}, {0, 0}, {3, 3}, {5, 5}, {4, 4}}));
    int visits = 0;
    EXPECT_FALSE(ForEachElementInLayers(Layers({1, 2}), [&visits] { return ++visits < 2; }));
    EXPECT_EQ(visits, 2);

    int groups = 0;
    ForEachRegionInLayersFunctor(Layers({1, 2}), [&groups](REGION*) { ++groups; });
    // Layer 1 has 2 regions in one bank and 1 in the other, and the block on layer 2 counts as
    // one: 2 + 1 + 1.
    EXPECT_EQ(groups, 4);
    groups = 0;
    EXPECT_TRUE(
        VisitRegionsDeepInBankLayers(kUnselectedBank, Layers({1, 2, 3}), [&groups](REGION*) {
            ++groups;
            return true;
        }));
    // In bank 0, layer 1 gives 2, layer 2 gives the block's region and the flash region inside it,
    // and layer 3 gives the component: 2 + 2 + 1.
    EXPECT_EQ(groups, 5);
}

TEST_F(BoardWalkTest, EntryWalks) {
    std::vector<std::size_t> depths;
    ForEachRegionInEntry(Entry(kUnselectedBank, 2), [&depths](REGION* region) {
        depths.push_back(Board().walkStack.levels.size());
        EXPECT_EQ(region->kind, kFlash);
    });
    // A single visit at depth 1: the flash region is reached inside the block, and the block's own
    // region is not reported.
    EXPECT_EQ(depths, (std::vector<std::size_t>{1}));
    int groups = 0;
    ForEachRegionFunctor(Entry(kUnselectedBank, 2), [&groups](REGION* region) {
        EXPECT_EQ(region->kind, kStepRepeat);
        ++groups;
    });
    EXPECT_EQ(groups, 1);
    EXPECT_TRUE(AnyRegionInEntry(Entry(kUnselectedBank, 1),
                                 [](REGION* r) { return r == r->owner->chain; }));
    // This search stops at the block's own region, so the flashes inside it are not found.
    EXPECT_FALSE(
        AnyRegionInEntry(Entry(kUnselectedBank, 2), [](REGION* r) { return r->kind == kFlash; }));
    EXPECT_TRUE(HasComponentInEntry(Entry(kUnselectedBank, 3)));
    EXPECT_FALSE(HasComponentInEntry(Entry(kUnselectedBank, 2)));
}

} // namespace

} // namespace kv
