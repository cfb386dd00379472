/*
 * Covers splitting a layer into one layer per polarity run and stacking layers back into one.
 * Sub-layer numbers carry the polarity, odd for paint and even for scratch, and a layer's scratch
 * flag turns it round; the commands renumber sub-layers so that the drawn image is kept. Stack and
 * OnBoardLayer build the input, and a copy from Layers, Snapshot or DumpBoard is the reference for
 * an undo, a refusal or a failure. Messages and return values are checked along with the elements,
 * since they report which layers were affected.
 */
#include "allocation_hooks.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/layers/paint_scratch.hpp"
#include "board/layers/separate_combine.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/reporting/working_scope.hpp"
#include "paint_board.hpp"

#include <string>
#include <utility>
#include <vector>

namespace kv {

namespace {

using Numbers_t = std::vector<std::int32_t>;

class SeparateCombineTest : public PaintBoardTest {
protected:
    // The tests undo their commands with UndoLastStep, so the undo side of separating and
    // combining is installed before each test body runs.
    SeparateCombineTest() { InstallSeparateCombineUndo(); }

    // Shown layers on a board layer, each named after its number.
    static void OnBoardLayer(std::initializer_list<int> layers, std::uint8_t boardLayer) {
        for (const int layer : layers) {
            SetLayerFlags(layer, kLayerVisible, 0);
            // The board layer is what makes neighbours combinable: layers that share it form a
            // range. The names let a test see which descriptor has moved where.
            WritableLayerDesc(layer).cfg.bnum = boardLayer;
            WritableLayerDesc(layer).name = FormatString("L%d", layer);
        }
    }
    static bool ScratchFlag(int layer) { return (LayerDesc(layer).cfg.state & kLayerScratch) != 0; }
    static std::vector<std::string> Names(int from, int to) {
        std::vector<std::string> names;
        for (int layer = from; layer <= to; ++layer) {
            names.push_back(LayerDesc(layer).name);
        }
        return names;
    }
    // The elements with the descriptors of the first layers.
    static std::vector<std::string> Layers(int top) {
        // Descriptors are added because names, flags and board layers change along with the
        // elements, and a comparison of elements alone would miss that.
        std::vector<std::string> lines = Snapshot();
        for (int layer = 1; layer <= top; ++layer) {
            lines.push_back(LayerDescriptorToText(LayerDesc(layer)));
        }
        return lines;
    }
};

// P S P at layer 7: three layers, scratch flags off, on, off, the image kept
// run by run, the layers above moved up by two; undo stacks them back.
TEST_F(SeparateCombineTest, SeparatingPutsEachRunOnALayer) {
    Stack(7, kUnselectedBank, {1, 2, 3});
    Square({kSelectedBank, 8, 1}, {0, 0}, 100);
    OnBoardLayer({7, 8}, 1);
    const std::vector<std::string> before = Layers(10);
    EXPECT_EQ(SeparateMenuState(7).text, "&Separate Layer 7 Into 7-9");

    // The result is the number of layers made, here one for each of the three runs.
    EXPECT_EQ(SeparateLayerCommand(7), 3);
    EXPECT_EQ(platform.StatusText(), "Layer 7 separated into 7-9");
    for (const int layer : {7, 8, 9}) {
        // Each run starts again at number 1, so its polarity now rests on the scratch flag.
        // Sub-layer 2 becomes number 1 on layer 8 with the flag set.
        EXPECT_EQ(Numbers(kUnselectedBank, layer), Numbers_t{1}) << layer;
        EXPECT_EQ(ScratchFlag(layer), layer == 8) << layer;
    }
    // The new layers take over the name of the one they came from, and the old layer 8 arrives at
    // 10 with its own.
    EXPECT_EQ(Names(7, 10), (std::vector<std::string>{"L7", "L7", "L7", "L8"}));
    EXPECT_EQ(CountLines("L10/1"), 1) << "layer 8 moved up by two, deselected";
    EXPECT_EQ(Board().banks[kSelectedBank].highestUsedLayer, 0);
    EXPECT_EQ(FindCombinableRange(7, nullptr).last, 10) << "layer 8 is on board layer 1 too";
    ExpectCountersMatchRecount();

    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(platform.StatusText(), "7-9 re-combined");
    EXPECT_EQ(Layers(10), before);
    ExpectCountersMatchRecount();
}

// A lone scratch sub-layer becomes paint on a scratch layer; undo puts the
// number and flag back.
TEST_F(SeparateCombineTest, SeparatingALoneScratchRunNormalisesIt) {
    // The even number 2 means scratch without any flag. Nothing is split, but the polarity moves
    // from the number to the flag: 2 without the flag becomes 1 with it.
    Stack(3, kUnselectedBank, {2});
    OnBoardLayer({3}, 1);
    const std::vector<std::string> before = Layers(4);
    EXPECT_EQ(SeparateLayerCommand(3), 1);
    EXPECT_EQ(platform.StatusText(), "Normalized layer 3. It is now a scratch layer.");
    EXPECT_EQ(Numbers(kUnselectedBank, 3), Numbers_t{1});
    EXPECT_TRUE(ScratchFlag(3));
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(Layers(4), before);

    // Numbers 1 and 3 are both odd, so they form a single run and the layer is only normalised,
    // this time as paint.
    Stack(4, kUnselectedBank, {1, 3});
    EXPECT_EQ(SeparateLayerCommand(4), 1);
    EXPECT_EQ(platform.StatusText(), "Normalized layer 4. It is now a paint layer.");
    // Layer 256 is outside the range, so the engine returns -1 and sets the error number instead
    // of touching a layer.
    EXPECT_EQ(PolaritySeparateLayer(256), -1);
    EXPECT_EQ(LastErrorNumber(), kErrInvalidLayerNumber);
}

// Layers 4 (1, 2) and 5 (1) stack into 4 as 1, 2, 3; the layer above comes
// down; undo separates by runs, into 4, 5 and 6.
TEST_F(SeparateCombineTest, CombiningStacksByDrawnPolarity) {
    Stack(4, kUnselectedBank, {1, 2});
    Stack(5, kUnselectedBank, {1});
    Stack(6, kUnselectedBank, {1});
    OnBoardLayer({4, 5}, 1);
    OnBoardLayer({6}, 2);
    const double area = DrawnArea(4);
    // Starts at -1 so that the 0 expected below proves the call has written it: no hidden
    // neighbour was met.
    int invisible = -1;
    // The search starts at 5 and also goes downwards to 4. Layer 6 ends the range, being on board
    // layer 2.
    const IntRange range = FindCombinableRange(5, &invisible);
    EXPECT_EQ(range.first, 4);
    EXPECT_EQ(range.last, 5);
    EXPECT_EQ(invisible, 0);
    EXPECT_EQ(CombineMenuState(range).text, "&Combine Layers 4-5");

    EXPECT_EQ(CombineAtLayerCommand(4), 2);
    EXPECT_EQ(platform.StatusText(), "Layers 4-5 combined into layer 4");
    EXPECT_EQ(Numbers(kUnselectedBank, 4), (Numbers_t{1, 2, 3}));
    // Layer 6 moves down to 5 with its name, and the layer it left has an empty descriptor.
    EXPECT_EQ(Names(4, 6), (std::vector<std::string>{"L4", "L6", ""}));
    EXPECT_GT(DrawnArea(4), area) << "layer 5's square is drawn over the clearance";
    ExpectCountersMatchRecount();

    // There is no comparison with the earlier board here. Undo splits 1, 2, 3 by polarity and
    // gives three layers where there were two, which pushes L6 up to 7.
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(platform.StatusText(), "Layer 4 re-separated");
    for (const int layer : {4, 5, 6}) {
        EXPECT_EQ(Numbers(kUnselectedBank, layer), Numbers_t{1}) << layer;
        EXPECT_EQ(ScratchFlag(layer), layer == 5) << layer;
    }
    EXPECT_EQ(Names(4, 7), (std::vector<std::string>{"L4", "L4", "L4", "L6"}));
    ExpectCountersMatchRecount();
}

// A layer drawing clear by its flag gives an even lowest number and no flag.
TEST_F(SeparateCombineTest, CombiningAScratchLayerClearsItsFlag) {
    Stack(2, kUnselectedBank, {1});
    Stack(3, kUnselectedBank, {1});
    OnBoardLayer({2, 3}, 1);
    // With the flag set, sub-layer 1 of layer 2 draws clear. In the result it has to be an even
    // number, 2, and the paint of layer 3 follows as 3; a flag left on would invert both.
    SetLayerFlags(2, kLayerScratch, 0);
    EXPECT_EQ(PolarityCombineAtLayer(2), 2);
    EXPECT_EQ(Numbers(kUnselectedBank, 2), (Numbers_t{2, 3}));
    EXPECT_FALSE(ScratchFlag(2));
}

// The command asks before it leaves out a hidden neighbour, and No returns -1 with elements and
// descriptors unchanged. That differs from 0, the result when there is nothing to combine.
TEST_F(SeparateCombineTest, AHiddenNeighbourIsAskedAbout) {
    Stack(4, kUnselectedBank, {1});
    Stack(5, kUnselectedBank, {1});
    OnBoardLayer({4, 5}, 1);
    SetLayerFlags(5, 0, kLayerVisible);
    const std::vector<std::string> before = Layers(6);
    platform.boxes.answers = {platform::BoxAnswer::No};
    EXPECT_EQ(CombineAtLayerCommand(4), -1);
    EXPECT_EQ(platform.BoxTexts().back(),
              "Layer 5 is invisible and will not be combined.\nContinue?");
    EXPECT_EQ(Layers(6), before);
    // Without a pointer for the hidden layer the search does not stop at it, so the range reaches
    // 5.
    EXPECT_EQ(FindCombinableRange(4, nullptr).last, 5) << "without the report it is combinable";
    EXPECT_EQ(CombineAtLayerCommand(5), 0) << "a hidden layer combines nothing";
}

TEST_F(SeparateCombineTest, CombineAllTakesEveryRange) {
    for (const int layer : {1, 2, 3, 4}) {
        Stack(layer, kUnselectedBank, {1});
    }
    OnBoardLayer({1, 2}, 1);
    OnBoardLayer({3, 4}, 2);
    EXPECT_TRUE(CombineAllMenuState().enabled);
    // The two ranges give the result 2. Combining 1-2 moves the later layers down, so the range
    // 3-4 ends up on layer 2, while the status text names the layers by their old numbers.
    EXPECT_EQ(PolarityCombineAll(), 2);
    EXPECT_EQ(platform.StatusText(), "Combined: 1-2, 3-4");
    // Both members are paint, so they share sub-layer 1 instead of being stacked as 1 and 2; the
    // two lines found per layer show that neither square was lost.
    EXPECT_EQ(Numbers(kUnselectedBank, 1), Numbers_t{1});
    EXPECT_EQ(Numbers(kUnselectedBank, 2), Numbers_t{1});
    EXPECT_EQ(Names(1, 4), (std::vector<std::string>{"L1", "L3", "", ""}));
    EXPECT_EQ(CountLines("L1/1"), 2);
    EXPECT_EQ(CountLines("L2/1"), 2);
    ExpectCountersMatchRecount();
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(platform.StatusText(), "Layers 1-2 re-separated");
}

// 250 layers and ten switches: Separate All needs 260 layers and refuses
// with 149; separating the top layer alone refuses with 194.
TEST_F(SeparateCombineTest, SeparatingBeyondLayer255IsRefused) {
    for (int layer = 1; layer <= 250; ++layer) {
        Pad({kUnselectedBank, layer, 1}, {layer, 0}, d10);
    }
    // Layer 250 now has numbers 1 to 11 over both banks, with ten changes between odd and even.
    // Each change needs one more layer: 250 and 10 make 260, above the limit of 255.
    Stack(250, kSelectedBank, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    const std::vector<std::string> before = DumpBoard();
    EXPECT_EQ(PolaritySeparateAll(), -1);
    EXPECT_EQ(LastErrorNumber(), kErrTooManyLayers);
    EXPECT_EQ(platform.BoxTexts().back(),
              "Error 149:\nThis operation requires more than 255 layers");
    EXPECT_EQ(DumpBoard(), before);
    // The dump matches although the selection is gone, so the selected bank needs a check of its
    // own.
    EXPECT_EQ(Board().banks[kSelectedBank].highestUsedLayer, 0) << "the selection is cleared";

    EXPECT_EQ(SeparateLayerCommand(250), -1);
    EXPECT_EQ(platform.BoxTexts().back(),
              "Error 194:\nLayer 250 has 10 polarity switches.\nThere are not enough layers "
              "available to separate");
    EXPECT_EQ(DumpBoard(), before);
    // Neither refusal may leave an undo step behind.
    EXPECT_FALSE(HasUndo());
}

// Layers 3 and 6 are empty within the range, 11 is empty above it and 12 is in use. Two gaps give
// the result 2: L4 and L5 move down by one, L7 to L10 by two, and the last two layers of the range
// end up empty.
TEST_F(SeparateCombineTest, CompactingMovesLayersDownOverTheEmptyOnes) {
    for (int layer = 1; layer <= 10; ++layer) {
        if (layer != 3 && layer != 6) {
            Pad({kUnselectedBank, layer, 1}, {layer, 0}, d10);
        }
        WritableLayerDesc(layer).name = FormatString("L%d", layer);
    }
    Pad({kUnselectedBank, 12, 1}, {12, 0}, d10);
    EXPECT_EQ(FirstEmptyLayerBelowTop(1), 3);
    // Layer 11 counts as empty below the top because layer 12 holds a pad.
    EXPECT_EQ(FirstEmptyLayerBelowTop(7), 11);
    EXPECT_EQ(CompactLayerRange({1, 10}), 2);
    EXPECT_EQ(Names(1, 10),
              (std::vector<std::string>{"L1", "L2", "L4", "L5", "L7", "L8", "L9", "L10", "", ""}));
    EXPECT_EQ(CountLines("k0 D10 4,0 n-64 p{} L3/1"), 1);
    EXPECT_EQ(CountLines("k0 D10 10,0 n-64 p{} L8/1"), 1);
    EXPECT_EQ(CountLines("L12/1"), 1) << "above the range nothing moves";
    ExpectCountersMatchRecount();
    // Layers 1 to 8 are now filled without a gap, so a second pass moves nothing.
    EXPECT_EQ(CompactLayerRange({1, 8}), 0);
}

// Layers 2 and 3 combine; 4 and 5 differ in polarity and stop the walk.
TEST_F(SeparateCombineTest, CombiningByBoardLayerKeepsPolaritiesApart) {
    Stack(2, kUnselectedBank, {1, 2});
    Stack(3, kSelectedBank, {1});
    Stack(4, kUnselectedBank, {1});
    Stack(5, kUnselectedBank, {1});
    OnBoardLayer({2, 3}, 1);
    OnBoardLayer({4, 5}, 2);
    SetLayerFlags(5, kLayerNegative, 0);
    const std::vector<std::string> before = Layers(6);
    // The 2 counts the layers that went into the combination, not the one that came out of it.
    EXPECT_EQ(CombineLayersByBoardNumber(), 2);
    EXPECT_EQ(platform.BoxTexts().back(),
              "Layer 5 cannot be combined into layer 4.\nThey have different polarities.");
    EXPECT_EQ(platform.StatusText(), "2 layers combined, 1 resulting");
    EXPECT_EQ(Numbers(kUnselectedBank, 2), (Numbers_t{1, 2}));
    // Numbering runs on across the banks: the unselected bank holds 1 and 2, so the selected paint
    // of layer 3 becomes 3 and stays in its own bank.
    EXPECT_EQ(Numbers(kSelectedBank, 2), (Numbers_t{3})) << "the selection is kept";
    // Layer 3 is left empty, and layers 4 and 5 are not moved down to close the gap.
    EXPECT_FALSE(LayerHasData(3));
    EXPECT_EQ(Numbers(kUnselectedBank, 5), Numbers_t{1});
    ExpectCountersMatchRecount();
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(Layers(6), before);

    ClearAllBanks();
    EXPECT_EQ(CombineLayersByBoardNumber(), 0);
    EXPECT_EQ(platform.BoxTexts().back(), "There were no layers that could be combined");
}

// A group whose third member differs in polarity is left whole: the member
// between is not taken from its layer before the walk ends.
TEST_F(SeparateCombineTest, AGroupOfMixedPolarityLosesNoMember) {
    Stack(4, kUnselectedBank, {1});
    Stack(5, kSelectedBank, {1, 2});
    Stack(6, kUnselectedBank, {1});
    OnBoardLayer({4, 5, 6}, 2);
    SetLayerFlags(6, kLayerScratch, 0);
    const std::vector<std::string> before = Layers(6);
    // Layers 4 and 5 would fit together, but layer 6 is flagged as scratch, so the whole group is
    // passed over and the result is 0.
    EXPECT_EQ(CombineLayersByBoardNumber(), 0);
    EXPECT_EQ(platform.BoxTexts().back(),
              "Layer 6 cannot be combined into layer 4.\nThey have different polarities.");
    EXPECT_EQ(Layers(6), before);
    // Layer 5 is selected, so this is the work bank in which its elements would show up if they
    // had been taken too early.
    EXPECT_EQ(Board().banks[kNewSelectedBank].highestUsedLayer, 0);
    ExpectCountersMatchRecount();
}

// Under the progress window an engine failure or a cancel at any of the
// command's abort tests leaves every layer as it was, the groups already
// combined among them, and the undo history before the command usable; so
// does a cancel after the undo memory limit ended the command's record.
TEST_F(SeparateCombineTest, ACancelledCombinationByBoardLayerLeavesEveryLayer) {
    const std::uint32_t savedLimit = GetUndoMemoryLimit();
    std::uint32_t limit = savedLimit;
    // Rebuilds the whole scene for a new attempt. The pad on layer 9 is committed under the full
    // memory limit, so there is always an earlier step in the history; the limit under test is set
    // after that. The limit is captured by reference, so the loop below decides its value.
    const auto setup = [&] {
        SetUndoMemoryLimit(savedLimit);
        Pad({kNewUnselectedBank, 9, 1}, {0, 0}, d10);
        CommitNewElementsAsUndoStep(false);
        SetUndoMemoryLimit(limit);
        Stack(1, kUnselectedBank, {1, 2});
        Stack(2, kSelectedBank, {1});
        Stack(2, kUnselectedBank, {2, 3});
        Stack(3, kUnselectedBank, {1});
        Stack(5, kUnselectedBank, {1, 2, 3});
        Stack(6, kSelectedBank, {2});
        OnBoardLayer({1, 2, 3}, 1);
        OnBoardLayer({5, 6}, 2);
        OnBoardLayer({9}, 3);
    };
    // The command runs inside a progress window, which is what gives it places to be cancelled,
    // and RunGuarded keeps a failure from leaving the lambda.
    const auto watched = [] {
        RunGuarded([] {
            const CWorkingScope working("Combine By Board Number", true, 2, 0, false, true);
            CombineLayersByBoardNumber();
        });
    };
    for (const std::uint32_t tried : {savedLimit, 500U}) {
        limit = tried;
        ExpectFailuresLeaveBoard(setup, watched);
        if (limit == savedLimit) {
            // One node is left, the pad on layer 9; undoing it shows that the history still works
            // and was not merely kept.
            ASSERT_EQ(Board().undo->nodes.size(), 1u) << "the history before the command";
            EXPECT_TRUE(UndoLastStep());
            EXPECT_FALSE(LayerHasData(9));
        } else {
            EXPECT_TRUE(Board().undo->nodes.empty()) << "the limit ended the record";
        }
        ExpectCountersMatchRecount();
    }
    // The limit outlives this test, so the saved value has to be put back.
    SetUndoMemoryLimit(savedLimit);
}

// An allocation failing anywhere in a combination leaves every layer with
// its sub-layers, numbers and descriptor, and the undo history as it was.
TEST_F(SeparateCombineTest, OutOfMemoryInACombinationLosesNothing) {
    // The first set holds where ranges begin and the second where they end, which gives 1-3 and
    // 5-6.
    RANGE_PAIR pair;
    for (const auto& [first, last] : {std::pair{1, 3}, std::pair{5, 6}}) {
        pair[0].Set(first, true);
        pair[1].Set(last, true);
    }
    int failed = 0;
    // Each round lets one more allocation succeed before the failure. The loop ends with the first
    // round in which no allocation failed, so the combination is interrupted at each allocation it
    // makes.
    for (long n = 0;; ++n) {
        ClearAllBanks();
        ClearUndo();
        Stack(1, kUnselectedBank, {1, 2});
        Stack(2, kUnselectedBank, {2, 3});
        Stack(3, kUnselectedBank, {1});
        Stack(5, kUnselectedBank, {1, 2, 3});
        Stack(6, kSelectedBank, {1});
        Stack(7, kUnselectedBank, {1});
        OnBoardLayer({1, 2, 3, 5, 6, 7}, 1);
        // The flag turns numbers 2 and 3 of layer 2 into paint and clear. After 1 and 2 from layer
        // 1 they become 3 and 4, and the paint of layer 3 becomes 5.
        SetLayerFlags(2, kLayerScratch, 0);
        Pad({kNewUnselectedBank, 9, 1}, {0, 0}, d10);
        CommitNewElementsAsUndoStep(false);
        const std::vector<std::string> before = Layers(9);
        SET_OF_SMALL_INTS made;
        FailAllocationAfter(n);
        const bool combined = CombineLayerRanges(pair, made);
        // Failing has to be switched off before the checks, which allocate memory themselves. The
        // result tells whether a failure took place in this round.
        if (!StopFailingAllocations()) {
            ASSERT_TRUE(combined);
            // Range 5-6 is reported at layer 3: combining 1-3 frees two layers, so 5 becomes 3.
            // The empty layer 4 arrives at 2 and L7, after both ranges, at 4.
            EXPECT_EQ(made.ToVector(), (std::vector<int>{1, 3}));
            EXPECT_EQ(Numbers(kUnselectedBank, 1), (Numbers_t{1, 2, 3, 4, 5}));
            EXPECT_EQ(Names(1, 5), (std::vector<std::string>{"L1", "", "L5", "L7", ""}));
            ExpectCountersMatchRecount();
            break;
        }
        ++failed;
        EXPECT_FALSE(combined) << n;
        EXPECT_EQ(Layers(9), before) << n;
        EXPECT_EQ(Board().undo->nodes.size(), 1u) << n;
        EXPECT_EQ(Board().banks[kNewUnselectedBank].highestUsedLayer, 0) << n;
        ExpectCountersMatchRecount();
    }
    // Guards against a run in which the first round already succeeds and no failure was tested at
    // all.
    EXPECT_GT(failed, 0);
}

// A selected entry moved onto a layer that holds elements of its own: the
// counters follow, and undo takes back the move alone.
TEST_F(SeparateCombineTest, MovingAnEntryIsUndoneWhole) {
    Stack(2, kSelectedBank, {1, 2});
    Square({kUnselectedBank, 5, 1}, {3000, 0}, 100);
    const std::vector<std::string> before = Snapshot();

    SetUndoStepOpen(true);
    // The target comes first, the source second.
    MoveLayerEntryWithUndo(Board().banks[kUnselectedBank].entries[5],
                           Board().banks[kSelectedBank].entries[2]);
    SetUndoStepOpen(false);
    // The moved sub-layer 1 joins the one already on layer 5 and 2 is added beside it: two moved
    // elements and the layer's own one make three lines.
    EXPECT_EQ(Numbers(kUnselectedBank, 5), (Numbers_t{1, 2}));
    EXPECT_EQ(CountLines("L5/"), 3);
    EXPECT_EQ(Board().banks[kSelectedBank].highestUsedLayer, 0);
    ExpectCountersMatchRecount();

    EXPECT_TRUE(UndoLastStep());
    // The square that was on layer 5 before must stay there, while the two moved elements go back
    // to layer 2.
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Numbers(kUnselectedBank, 5), Numbers_t{1});
    ExpectCountersMatchRecount();
}

} // namespace

} // namespace kv
