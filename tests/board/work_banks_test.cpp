/*
 * Exercises the edits that move elements between the four banks of a board: selected, unselected,
 * and the two that take new elements until a commit. The tests start from the fixture's board, add
 * regions in a chosen bank and layer, run one bank operation and then look at the sublayer chains,
 * the counts or the dump. The use counts per D-code and per layer are shared state that each
 * operation has to keep in step with the elements, step-and-repeat copies included. Undo, clear
 * hooks and a failed allocation are checked along the same paths.
 */
#include "action_board.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/walks/traversal.hpp"
#include "board_dump.hpp"
#include "foundation/reporting/reporting_state.hpp"

#include <new>
#include <vector>

namespace kv {

namespace {

using WorkBanksTest = ActionBoardTest;

// Follows the chain from the layer's first sublayer, so the result keeps the chain's order, and an
// empty layer gives an empty vector.
std::vector<std::int32_t> Numbers(std::uint32_t bank, int layer) {
    std::vector<std::int32_t> numbers;
    for (const SUBLAYER* s = Board().banks[bank].entries[static_cast<std::size_t>(layer)].first;
         s != nullptr; s = s->next) {
        numbers.push_back(s->number);
    }
    return numbers;
}

TEST_F(WorkBanksTest, CommitRenumberingKeepsTheDrawingOrder) {
    struct Case {
        std::vector<std::int32_t> existing;
        std::vector<std::int32_t> incoming;
        std::vector<std::int32_t> after;
    };
    // In the first case incoming 1 and 2 add just one new number, 4, to a layer that ends at 3. In
    // the last, 1 and 3 go into an empty layer and end up as the single sublayer 1.
    const Case cases[] = {
        {{1, 2, 3}, {1, 2}, {1, 2, 3, 4}},
        {{}, {2, 3}, {2, 3}},
        {{}, {1, 3}, {1}},
    };
    for (const Case& c : cases) {
        const int layer = 9;
        for (const std::int32_t n : c.existing) {
            OpenRegion({kUnselectedBank, layer, n}, kFlash, d10);
            AddFlashElement({n, 0});
        }
        for (const std::int32_t n : c.incoming) {
            OpenRegion({kNewUnselectedBank, layer, n}, kFlash, d10);
            AddFlashElement({n, 100});
        }
        // The return value counts elements, not sublayers: each incoming number brought one flash,
        // so {1, 3} reports 2 even though one sublayer remains.
        EXPECT_EQ(CommitWorkBanks(kUnselectedBank, kSelectedBank, false, true),
                  static_cast<int>(c.incoming.size()));
        EXPECT_EQ(Numbers(kUnselectedBank, layer), c.after);
        // The cases share layer 9, so it has to be emptied before the next one fills it.
        ClearLayerEntryWithUndo(Board().banks[kUnselectedBank].entries[layer], false);
    }
}

TEST_F(WorkBanksTest, ClearingABlockCountsEveryCopy) {
    // The block repeats 3 by 2, so the four flashes inside stand for 4 * 6 = 24 elements, which is
    // what the clear must report.
    PushBlockLevel(SR_PTR{3, 2, 1000, 1000, {}}, 7);
    OpenRegion({kUnselectedBank, 5, 1}, kFlash, d10);
    for (int i = 0; i < 4; ++i) {
        AddFlashElement({i, 0});
    }
    PopBlockLevel();
    EXPECT_EQ(ClearLayerEntryWithUndo(Board().banks[kUnselectedBank].entries[5], false), 24);
    // What remains is the use of d10 outside the block; a clear that took off 4 instead of 24
    // would leave 31.
    EXPECT_EQ(dcodes().Record(d10).flashCount, 11u);
}

// Clearing without undo still takes what it frees off the counters, which
// count every bank, a step-and-repeat block's copies included.
TEST_F(WorkBanksTest, ClearingWithoutUndoUncounts) {
    PushBlockLevel(SR_PTR{2, 2, 1000, 1000, {}}, 7);
    OpenRegion({kNewUnselectedBank, 5, 1}, kFlash, d10);
    AddFlashElement({0, 0});
    // The level is closed before the next region opens, so the line on layer 2 lies outside the 2
    // by 2 block.
    PopBlockLevel();
    OpenRegion({kNewSelectedBank, 2, 1}, kStraight, d11);
    AddStraightElement({{0, 0}, {5, 5}});
    ClearBankNoUndo(kNewUnselectedBank);
    ClearBankNoUndo(kNewSelectedBank);
    // Recounting after the two new banks are cleared, and again after the rest, shows which clear
    // put the counters out of step.
    ExpectCountersMatchRecount();
    ClearAllBanks();
    ExpectCountersMatchRecount();
    EXPECT_EQ(dcodes().Record(d10).flashCount, 0u);
    EXPECT_EQ(Board().layerKindCounts[2][kFlash], 0u);
}

// Copies into a layer that already holds the same kind of REGION are counted
// too, so that taking everything away again reaches zero.
TEST_F(WorkBanksTest, CopyingALayerIntoOneWithDataCountsEveryCopy) {
    // Two polygons copied twice give the 4 regions expected on layer 5. The copies bring no
    // flashes, so the 6 counted there were on the layer beforehand.
    OpenRegion({kUnselectedBank, 3, 1}, kRegionKind, 10000);
    AddRegionElement(NewSquareGroup({0, 0}, 10));
    AddRegionElement(NewSquareGroup({20, 0}, 10));
    LAYER_ENTRY& source = Board().banks[kUnselectedBank].entries[3];
    LAYER_ENTRY& target = Board().banks[kUnselectedBank].entries[5];
    CopyLayerEntry(target, source);
    CopyLayerEntry(target, source);
    EXPECT_EQ(Board().layerKindCounts[5][kRegionKind], 4u);
    EXPECT_EQ(Board().layerKindCounts[5][kFlash], 6u);
    ExpectCountersMatchRecount();
    UncountLayerEntryWithUndo(target, false);
    for (const std::uint32_t n : Board().layerKindCounts[5]) {
        EXPECT_EQ(n, 0u);
    }
}

TEST_F(WorkBanksTest, SelectAllMovesWholeSublayers) {
    const std::vector<std::string> before = DumpBoard();
    SetAllSelected(false);
    // The address is kept to show that selecting relinks the same sublayer object into the other
    // bank instead of building a copy.
    SUBLAYER* node = Board().banks[kUnselectedBank].entries[1].first;
    EXPECT_EQ(SetAllSelected(true), 14);
    EXPECT_EQ(Board().banks[kSelectedBank].entries[1].first, node);
    // A highest used layer of 0 means that the bank holds nothing.
    EXPECT_EQ(Board().banks[kUnselectedBank].highestUsedLayer, 0);
    EXPECT_EQ(Board().banks[kSelectedBank].highestUsedLayer, 3);
    EXPECT_EQ(DumpBoard(), before);
}

// An error number left by an earlier command must not fail the selection.
TEST_F(WorkBanksTest, SelectingLayersIgnoresAnEarlierCommandsError) {
    SetAllSelected(false);
    // The error is planted just before the call, so a selection that looked at the stored number
    // without resetting it would fail here.
    SetLastErrorNumber(kErrInvalidLayerNumber);
    EXPECT_GT(SelectLayerSet(SingleLayerSet(1), false), 0);
    EXPECT_EQ(Board().banks[kSelectedBank].highestUsedLayer, 1);
}

// Hooks stay registered for the life of the process, so the one this test
// adds is registered once and counts into storage that outlives the test.
int& ClearHookCalls() {
    static int calls = 0;
    return calls;
}

TEST_F(WorkBanksTest, ClearDatabaseWithAndWithoutSettings) {
    // The comma expression turns the registration into a value, so the static's one-time
    // initialisation can carry it.
    static const bool registered = (RegisterClearHook([] { ++ClearHookCalls(); }), true);
    ASSERT_TRUE(registered);
    // The count outlives a test, so only the difference from this starting value is meaningful.
    const int before = ClearHookCalls();
    SetLayerName(WritableLayerDesc(2), "top");
    // With true as second argument the data and the counts go but the layer name stays; with
    // false, further down, the name goes too. Each call runs the hook once, hence 2.
    ClearDatabase(true, true);
    EXPECT_EQ(LayerDesc(2).name, "top");
    EXPECT_EQ(LayerHasData(1), false);
    EXPECT_EQ(Board().layerKindCounts[1][kFlash], 0u);
    EXPECT_EQ(dcodes().FindDCode(10) != nullptr, true);
    ClearDatabase(true, false);
    EXPECT_EQ(LayerDesc(2).name, "");
    EXPECT_EQ(ClearHookCalls() - before, 2);
}

TEST_F(WorkBanksTest, OutOfMemoryDuringACommitLosesNothing) {
    ForEachActiveLayer(All([] { return ACT_CHANGED; }));
    // The size is given in bytes and shown in KBytes: 2048 / 1024 = 2.00.
    ReportOutOfMemory({}, 2048);
    EXPECT_EQ(TakeErrorCount(), 1);
    EXPECT_NE(platform.BoxTexts().back().find("2.00 KBytes"), std::string::npos);
    // Nothing may be left waiting in the new bank; the 12 elements must be found in the unselected
    // one. The limit of 0xFFFFFFFF keeps the count from stopping early.
    EXPECT_EQ(Board().banks[kNewUnselectedBank].highestUsedLayer, 0);
    EXPECT_EQ(CountElementsInLayersUpTo(
                  kUnselectedBank, SET_OF_SMALL_INTS([](int) { return true; }, 0), 0xFFFFFFFFU),
              12u);
}

// Settings service whose first special-module layer can be set by the test; 0 stands for no layer.
class SpecialModulesSettings : public BoardSettingsServices {
public:
    int SpecialModulesFirstLayer() override { return firstLayer; }
    int firstLayer = 0;
};

TEST_F(WorkBanksTest, CommitBySettingSelectsResultsUnlessSpecialModulesHaveALayer) {
    for (const int firstLayer : {0, 3}) {
        SpecialModulesSettings settings;
        settings.firstLayer = firstLayer;
        SetBoardSettingsServices(&settings);
        // Undo starts empty, so the single node expected below can come only from this commit.
        ClearUndo();
        SetUndoStepOpen(true);
        OpenRegion({kNewUnselectedBank, 4, 1}, kFlash, d10);
        AddFlashElement({0, 0});
        AddFlashElement({10, 0});
        EXPECT_EQ(CommitNewElementsBySetting(false), 2);
        SetUndoStepOpen(false);
        // The settings object lives for one pass of the loop, so its pointer is withdrawn before
        // it goes out of scope.
        SetBoardSettingsServices(nullptr);

        const std::uint32_t results = firstLayer == 0 ? kSelectedBank : kUnselectedBank;
        EXPECT_NE(Board().banks[results].entries[4].count, 0u) << firstLayer;
        // Subtracting the result bank from the sum of both names the other bank, which must have
        // received nothing.
        EXPECT_EQ(Board().banks[kSelectedBank + kUnselectedBank - results].entries[4].count, 0u);
        EXPECT_EQ(Board().banks[kNewUnselectedBank].highestUsedLayer, 0);
        EXPECT_EQ(Board().undo->nodes.size(), 1u) << firstLayer;
        EXPECT_TRUE(UndoLastStep());
        EXPECT_FALSE(LayerHasData(4)) << firstLayer;
    }
}

} // namespace

} // namespace kv
