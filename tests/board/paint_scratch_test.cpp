/*
 * Checks the commands that work on a layer's runs of paint and scratch, from counting switches to
 * turning negative layers positive. The tests put squares and pads straight into the board's
 * banks, run a command, then compare sub-layer numbers, messages and a dump of the board. Odd
 * sub-layer numbers are paint and even ones scratch, unless the layer's scratch flag swaps them.
 * The fixture installs the view and the undo support before a test draws anything.
 */
#include "board/layers/paint_scratch.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "paint_board.hpp"

#include <string>
#include <vector>

namespace kv {

namespace {

// The job's frame as the view would give it, on top of the failing view.
class FramedView : public FailingDisplayView {
public:
    using FailingDisplayView::FailingDisplayView;
    lRECT FrameRect() override { return frame; }
    // All zeros is an empty frame, which the conversion refuses when no board-outline layer
    // supplies a polygon.
    lRECT frame{0, 0, 0, 0};
};

class PaintScratchTest : public PaintBoardTest {
protected:
    PaintScratchTest() : framed(failures) {
        // The view is handed over by pointer and tests change its frame later, so framed must live
        // as long as commands may ask for it.
        SetBoardViewServices(&framed);
        SetDisplayUnits(kUnitsInch);
        InstallPaintScratchUndo();
    }

    FramedView framed;
};

TEST_F(PaintScratchTest, PolarityRunsSwitchesAndSequenceText) {
    constexpr int kLayer = 5;
    struct Case {
        std::vector<std::int32_t> unselected;
        std::vector<std::int32_t> selected;
        int switches;
        const char* text;
        bool startsWithScratch;
    };
    // Both banks are merged in number order: {1, 3} unselected with {2} selected reads P S P, two
    // switches. Neighbours of like polarity form one run, so 1, 3, 5 is a single P. Ten runs are
    // spelled out; twelve give ten letters and the dots, while the switch count stays exact at 11.
    const Case cases[] = {
        {{1, 3, 5}, {}, 0, "P", false},
        {{1, 2, 3}, {}, 2, "P S P", false},
        {{1, 3}, {2}, 2, "P S P", false},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {}, 9, "P S P S P S P S P S", false},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}, 11, "P S P S P S P S P S ...", false},
        {{2}, {}, 0, "S", true},
        {{3}, {2}, 1, "S P", true},
        {{}, {}, 0, "", false},
    };
    for (const Case& c : cases) {
        // The separation check below looks at the whole board, so nothing may remain from the
        // previous case.
        ClearAllBanks();
        Stack(kLayer, kUnselectedBank, c.unselected);
        Stack(kLayer, kSelectedBank, c.selected);
        EXPECT_EQ(PolaritySwitchCount(kLayer), c.switches) << c.text;
        EXPECT_EQ(GetLayerPolarityChanges(kLayer), c.switches) << c.text;
        EXPECT_EQ(LayerPolaritySequenceText(kLayer), c.text);
        EXPECT_EQ(StartsWithScratch(kLayer), c.startsWithScratch) << c.text;
        // A layer with scratch alone, as in {2}, has no switch but still counts as needing
        // separation.
        EXPECT_EQ(AnyLayerNeedsSeparation(), c.switches > 0 || c.startsWithScratch) << c.text;
    }
    // An invalid layer answers -1 and sets the error number, which keeps it apart from 0, a valid
    // layer without switches.
    EXPECT_EQ(GetLayerPolarityChanges(256), -1);
    EXPECT_EQ(LastErrorNumber(), kErrInvalidLayerNumber);
}

// Sub-layers moved between layers without counting leave the counters of the
// old layer; the recount puts every counter right.
TEST_F(PaintScratchTest, RecountFollowsMovedSublayers) {
    Stack(2, kUnselectedBank, {1, 2});
    Pad({kNewSelectedBank, 3, 1}, {0, 0}, d10);
    // The destination comes first: the two sub-layers of layer 2 end up in layer 4.
    MoveSublayers(Board().banks[kUnselectedBank].entries[4],
                  Board().banks[kUnselectedBank].entries[2]);
    RecountElementCounts();
    EXPECT_EQ(Board().layerKindCounts[2][kRegionKind], 0u);
    EXPECT_EQ(Board().layerKindCounts[4][kRegionKind], 2u);
    ExpectCountersMatchRecount();
}

// Equal neighbouring numbers in one entry are one level: building the array
// merges them.
TEST_F(PaintScratchTest, TheArrayMergesEqualNeighbours) {
    Stack(6, kUnselectedBank, {1, 2});
    LAYER_ENTRY& entry = Board().banks[kUnselectedBank].entries[6];
    entry.last->number = 1;
    SET_OF_SMALL_INTS layer;
    layer.Set(6, true);
    // The merge reaches the board itself: besides giving a one-item array, it drops the entry's
    // own count from 2 to 1.
    EXPECT_EQ(InitSublayerArray(layer, false).size(), 1u);
    EXPECT_EQ(entry.count, 1u);
}

// Scratch at the bottom gets paint under it: the scratch sub-layer's box
// grown by 10 mils at sub-layer 1, one undo step; paint at the bottom gets
// nothing.
TEST_F(PaintScratchTest, ExposeScratchPaintsUnderBottomScratch) {
    // Number 4 is even, so this square is scratch with nothing below it; the smaller one at 5 is
    // paint in the selected bank.
    Square({kUnselectedBank, 4, 4}, {0, 0}, 100);
    Square({kSelectedBank, 4, 5}, {20, 20}, 10);
    const std::vector<std::string> before = DumpBoard();
    EXPECT_EQ(ExposeScratchMenuState(4), (MENU_ITEM_STATE{true, ""}));
    ASSERT_TRUE(ExposeScratch(4));
    EXPECT_EQ(platform.StatusText(), "Exposed layed 4");
    // The 5 started in the selected bank, so finding it here shows that the command also moves it
    // to the unselected one.
    EXPECT_EQ(Numbers(kUnselectedBank, 4), (std::vector<std::int32_t>{1, 4, 5}));
    const std::int32_t m = MilsToDbUnits(10);
    // A margin of 0 would let the box check below pass without any growth.
    ASSERT_GT(m, 0);
    const SUBLAYER* paint = Board().banks[kUnselectedBank].entries[4].first;
    EXPECT_EQ(paint->chain->kind, kRegionKind);
    EXPECT_EQ(paint->chain->box, (lRECT{-m, -m, 100 + m, 100 + m}));
    ExpectCountersMatchRecount();
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), before);

    Square({kUnselectedBank, 7, 1}, {0, 0}, 100);
    Square({kUnselectedBank, 7, 2}, {20, 20}, 10);
    const std::vector<std::string> paintFirst = DumpBoard();
    EXPECT_FALSE(ExposeScratch(7));
    EXPECT_EQ(DumpBoard(), paintFirst);
    EXPECT_EQ(ExposeScratchMenuState(7), (MENU_ITEM_STATE{false, ""}));
}

// Toggling the flag swaps the meaning of odd and even, so the numbers must shift by one to keep
// the picture: 1, 2 become 0, 1, and 0 now draws as paint. The image is a square of 1000 less one
// of 950 inside it, 1,000,000 - 902,500 = 97,500, before and after.
TEST_F(PaintScratchTest, ToggleScratchFlagKeepsTheImage) {
    Stack(3, kUnselectedBank, {1, 2});
    const double area = DrawnArea(3);
    ASSERT_GT(area, 0);
    ToggleScratchFlag(3);
    EXPECT_EQ(Numbers(kUnselectedBank, 3), (std::vector<std::int32_t>{0, 1}));
    EXPECT_NE(LayerDesc(3).cfg.state & kLayerScratch, 0);
    EXPECT_DOUBLE_EQ(DrawnArea(3), area);
}

// The selection draws above the rest with its polarity kept; a selection
// already above stays as it is.
TEST_F(PaintScratchTest, RaiseLiftsTheSelectionAboveTheRest) {
    Stack(6, kUnselectedBank, {1, 2});
    Stack(6, kSelectedBank, {1});
    Stack(7, kUnselectedBank, {1});
    Stack(7, kSelectedBank, {3});
    EXPECT_TRUE(RaiseMenuState().enabled);
    EXPECT_TRUE(RaiseSelection());
    EXPECT_EQ(platform.StatusText(), "Done");
    // The rest reaches up to 2, and 3 is the next number above it that is odd like the old 1, so
    // the square stays paint.
    EXPECT_EQ(Numbers(kSelectedBank, 6), (std::vector<std::int32_t>{3}));
    EXPECT_EQ(Numbers(kSelectedBank, 7), (std::vector<std::int32_t>{3}));
    EXPECT_FALSE(RaiseMenuState().enabled);
    EXPECT_FALSE(RaiseSelection());
}

TEST_F(PaintScratchTest, MenuStatesFollowTheLayers) {
    Stack(1, kUnselectedBank, {1, 2, 3});
    Stack(2, kUnselectedBank, {2});
    Stack(4, kUnselectedBank, {1});
    for (const int layer : {1, 2, 4}) {
        SetLayerFlags(layer, kLayerVisible, 0);
    }
    // Numbers 1, 2, 3 make three runs, hence three layers, 1 to 3. Layer 2 has scratch alone and
    // is offered the extraction; layer 4 has paint alone and gets a disabled item without text.
    EXPECT_EQ(SeparateMenuState(1), (MENU_ITEM_STATE{true, "&Separate Layer 1 Into 1-3"}));
    EXPECT_EQ(SeparateMenuState(2), (MENU_ITEM_STATE{true, "&Extract Inner Scratch In Layer 2"}));
    EXPECT_EQ(SeparateMenuState(4), (MENU_ITEM_STATE{false, ""}));
    EXPECT_TRUE(SeparateAllMenuState().enabled);
    EXPECT_EQ(CombineMenuState({4, 6}), (MENU_ITEM_STATE{true, "&Combine Layers 4-6"}));
    EXPECT_FALSE(CombineMenuState({4, 4}).enabled);
    EXPECT_TRUE(CompactMenuState().enabled) << "layer 3 is empty";

    // Combine All stays off while the three layers hold different bnum values; the same value on
    // layers 1 and 2 turns it on.
    LayerDesc(1).cfg.bnum = 1;
    LayerDesc(2).cfg.bnum = 2;
    LayerDesc(4).cfg.bnum = 4;
    EXPECT_FALSE(CombineAllMenuState().enabled);
    LayerDesc(2).cfg.bnum = 1;
    EXPECT_TRUE(CombineAllMenuState().enabled);
}

// Layers 3 and 4 negative and shown, 5 negative but switched off, 6 positive.
// Layer 3 holds a pad inside the frame, a square straddling its edge and one
// wholly outside.
class NegativeConversionTest : public PaintScratchTest {
protected:
    NegativeConversionTest() {
        framed.frame = {0, 0, 1000, 1000};
        Pad({kUnselectedBank, 3, 1}, {500, 500}, d10);
        Square({kUnselectedBank, 3, 2}, {900, 900}, 200);
        Square({kUnselectedBank, 3, 1}, {2000, 2000}, 100);
        for (const int layer : {4, 5, 6}) {
            Square({kUnselectedBank, layer, 1}, {100, 100}, 100);
        }
        for (const int layer : {3, 4, 5}) {
            // The second argument lists the flags to turn on, the third those to turn off.
            SetLayerFlags(layer, kLayerNegative, 0);
        }
        for (const int layer : {3, 4, 6}) {
            SetLayerFlags(layer, kLayerVisible, 0);
        }
        SetLayerFlags(5, 0, kLayerVisible);
    }
    static SET_OF_SMALL_INTS Layers(std::initializer_list<int> layers) {
        SET_OF_SMALL_INTS set;
        for (const int layer : layers) {
            set.Set(layer, true);
        }
        return set;
    }
    static std::vector<std::string> LayerLines(int layer) {
        std::vector<std::string> lines;
        for (const std::string& line : Snapshot()) {
            // The slash and the trailing space end the number, so asking for layer 5 does not also
            // match layer 50.
            if (line.find(FormatString(" L%d/", layer)) != std::string::npos ||
                line.find(FormatString("layer %d ", layer)) != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

TEST_F(NegativeConversionTest, PaintsTheFrameUnderEachConvertedLayer) {
    const std::vector<std::string> before = Snapshot();
    const std::vector<std::string> hidden = LayerLines(5);
    // The chooser is offered the hidden layer 5 as well, and returning true accepts the set. The
    // answer is still 2, because a switched-off layer is not converted.
    EXPECT_EQ(ConvertNegativeLayersCommand([](SET_OF_SMALL_INTS& set) {
                  EXPECT_EQ(set.ToVector(), (std::vector<int>{3, 4, 5}));
                  return true;
              }),
              2);
    EXPECT_EQ(platform.StatusText(),
              FormatLayerSetText(Layers({3, 4}), true) + " converted to positive");
    EXPECT_EQ(LayerLines(5), hidden) << "a switched-off layer is left alone";
    for (const int layer : {3, 4}) {
        EXPECT_EQ(LayerDesc(layer).cfg.state & kLayerNegative, 0) << layer;
        const SUBLAYER* frame =
            Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)].first;
        ASSERT_EQ(frame->number, 1) << layer;
        EXPECT_EQ(frame->chain->kind, kRegionKind);
        EXPECT_EQ(frame->chain->box, (lRECT{0, 0, 1000, 1000})) << layer;
    }
    // The old sub-layers 1 and 2 move up to 2 and 3, which makes room for the frame at 1 and flips
    // their polarity: the pad, once paint, is now scratch cut out of the frame.
    EXPECT_EQ(Numbers(kUnselectedBank, 3), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(CountLines("k0 D10 500,500 "), 1);
    EXPECT_EQ(CountLines("2000,2000"), 0) << "wholly outside: deleted";
    EXPECT_EQ(CountLines("900,900"), 1) << "straddling: kept";
    ExpectCountersMatchRecount();

    // The conversion leaves two undo steps: the first undo brings back the negative flags, and
    // after the second the whole snapshot matches again.
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(LayerDesc(3).cfg.state & kLayerNegative, kLayerNegative);
    EXPECT_EQ(platform.StatusText(), "Layers 3-4 restored to negative");
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(Snapshot(), before);
    ExpectCountersMatchRecount();
}

// A board-outline layer's polygon is the frame even when the view has one.
TEST_F(NegativeConversionTest, TheBoardOutlineComesBeforeTheFrame) {
    Square({kUnselectedBank, 8, 1}, {-100, -100}, 3000);
    SetLayerType(8, kBoardOutlineLayerType);
    EXPECT_EQ(ConvertNegativeToPositive(Layers({4})), 1);
    const SUBLAYER* frame = Board().banks[kUnselectedBank].entries[4].first;
    EXPECT_EQ(frame->chain->box, (lRECT{-100, -100, 2900, 2900}));
}

TEST_F(NegativeConversionTest, RefusalsChangeNothing) {
    const std::vector<std::string> before = Snapshot();
    EXPECT_EQ(ConvertNegativeToPositive(Layers({6})), 0);
    EXPECT_EQ(platform.StatusText(), "There are no negative layers to process");

    framed.frame = {0, 0, 0, 0};
    // A null chooser is accepted; the run goes on to the frame check and fails there, as no layer
    // is a board outline.
    EXPECT_EQ(ConvertNegativeLayersCommand(nullptr), -1);
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_EQ(platform.BoxTexts().back(),
              "Frame is empty. You need a frame or board outline layer");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(HasUndo());

    EXPECT_EQ(AutomationConvertNegativeToPositive("3, x"), -1);
    EXPECT_EQ(LastErrorNumber(), kErrInvalidLayerNumber);
    EXPECT_EQ(ConvertNegativeLayersCommand([](SET_OF_SMALL_INTS&) { return false; }), -1);
    EXPECT_EQ(Snapshot(), before);

    for (const int layer : {3, 4, 5}) {
        SetLayerFlags(layer, 0, kLayerNegative);
    }
    // The frame is still empty here, yet the box reports the missing negative layers, so that
    // condition takes precedence.
    EXPECT_EQ(ConvertNegativeLayersCommand(nullptr), -1);
    EXPECT_EQ(platform.BoxTexts().back(), "There are no negative layers");
}

} // namespace

} // namespace kv
