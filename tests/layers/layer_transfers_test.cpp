/*
 * Checks transferring, replicating and swapping whole layers, one source at a time through
 * MoveCopySwapLayer and for a selection through MoveSelectedLayers. Three things are followed: how
 * sub-layer levels are renumbered at the destination, which parts of a descriptor travel with the
 * data, and whether one undo step restores the board. For the last, a dump taken before the
 * operation is compared with one taken after the undo. A derived fixture repeats the swap and the
 * transfer on imported sample files.
 */
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/traversal.hpp"
#include "board_dump.hpp"
#include "layers/table/layer_transfers.hpp"
#include "paint_board.hpp"
#include "recording_layer_table.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"

#include <string>
#include <vector>

namespace kv {

namespace {

class LayerTransfersTest : public PaintBoardTest {
protected:
    // Installed for each test before it can make a swap that it then takes back with UndoLastStep.
    LayerTransfersTest() { InstallLayerSwapUndo(); }

    RecordingLayerTable table;

    static void Describe(int layer, const char* name, std::uint8_t bnum, std::uint8_t type,
                         std::uint8_t color) {
        LYDESC& desc = WritableLayerDesc(layer);
        SetLayerName(desc, name);
        desc.cfg.bnum = bnum;
        desc.cfg.type = type;
        desc.color = color;
    }
    // Both banks' sub-layer numbers of the layer, unselected first.
    static std::vector<std::int32_t> Levels(int layer) {
        std::vector<std::int32_t> levels = Numbers(kUnselectedBank, layer);
        const std::vector<std::int32_t> selected = Numbers(kSelectedBank, layer);
        levels.insert(levels.end(), selected.begin(), selected.end());
        return levels;
    }
    static std::vector<int> Vector(std::initializer_list<int> layers) { return layers; }
};

TEST_F(LayerTransfersTest, ATransferRenumbersTheLevelsByTheDestinationsTop) {
    struct Case {
        const char* what;
        std::vector<std::int32_t> source;
        std::vector<std::int32_t> destination;
        bool sourceScratch;
        std::vector<std::int32_t> after;
    };
    // The shift keeps odd levels odd and even levels even. Onto an empty layer a lone 4 therefore
    // becomes 2 and not 1. Onto a top level of 5, level 3 joins it, while level 2 has to go above
    // it to 6. A scratch flag on the source turns this round, so level 3 goes to 6 as well.
    const Case cases[] = {
        {"lowest 3 onto an empty layer", {3, 4}, {}, false, {1, 2}},
        {"lowest 4 onto an empty layer", {4}, {}, false, {2}},
        {"same parity onto top 5", {3}, {1, 5}, false, {1, 5}},
        {"other parity onto top 5", {2}, {1, 5}, false, {1, 5, 6}},
        {"one scratch layer onto top 5", {3}, {1, 5}, true, {1, 5, 6}},
    };
    for (const Case& c : cases) {
        ClearAllBanks();
        Stack(2, kUnselectedBank, c.source);
        if (!c.destination.empty()) {
            Stack(6, kUnselectedBank, c.destination);
        }
        RecountBankTopLayers(kBoardBanks);
        // Both flags are set in every round, so the scratch case differs from the others in the
        // source's flag alone.
        SetLayerFlagBits(2, c.sourceScratch, kLayerScratch);
        SetLayerFlagBits(6, false, kLayerScratch);
        EXPECT_TRUE(MoveCopySwapLayer(LayerMoveOperation::Transfer, 2, SingleLayerSet(6), false))
            << c.what;
        EXPECT_EQ(Numbers(kUnselectedBank, 6), c.after) << c.what;
        // A transfer leaves its source empty, whichever way the levels were renumbered.
        EXPECT_FALSE(LayerHasData(2)) << c.what;
        ExpectCountersMatchRecount();
    }
}

TEST_F(LayerTransfersTest, ReplicatingCopiesToEveryDestinationAndRefusesAnOverlap) {
    Stack(4, kUnselectedBank, {1});
    Stack(4, kSelectedBank, {1});
    Stack(5, kUnselectedBank, {1});
    RecountBankTopLayers(kBoardBanks);
    const std::vector<std::string> before = DumpBoard();

    // One source and a range of four layers: each destination gets a copy of both banks.
    const LayerSelectionMove one =
        MoveSelectedLayers(LayerMoveOperation::Replicate, {4}, IntRange{5, 8});
    EXPECT_EQ(one.error, "");
    for (const int layer : {5, 6, 7, 8}) {
        EXPECT_EQ(Board().banks[kSelectedBank].entries[static_cast<std::size_t>(layer)].count, 1U)
            << layer;
    }
    EXPECT_EQ(Numbers(kUnselectedBank, 5), (std::vector<std::int32_t>{1}))
        << "the copy joins the top level of layer 5";
    // The layer's own region and the two copied ones, one from each bank of layer 4.
    EXPECT_EQ(GetLayerKindCounts(5, false)[kRegionKind], 3U);
    EXPECT_EQ(Levels(4), (std::vector<std::int32_t>{1, 1})) << "the source stays";
    ExpectCountersMatchRecount();
    // The copies to all four layers form a single undo step.
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), before);

    // Layer 5 would be read and written at once. The refusal comes before any copy is made, so the
    // board matches its earlier dump.
    const LayerSelectionMove overlap =
        MoveSelectedLayers(LayerMoveOperation::Replicate, {4, 5}, IntRange{5, 6});
    EXPECT_EQ(overlap.error, "Cannot replicate. Source and destination overlap");
    EXPECT_EQ(DumpBoard(), before);
}

TEST_F(LayerTransfersTest, SelectedLayersPairWithTheRangeOrAreRefused) {
    for (const int layer : {2, 3, 4}) {
        Stack(layer, kUnselectedBank, {1});
    }
    RecountBankTopLayers(kBoardBanks);
    struct Case {
        LayerMoveOperation operation;
        std::vector<int> selected;
        IntRange range;
        const char* error;
    };
    // A range of several layers must hold the whole selection, so 10-11 is too small for three. A
    // range of one layer gives just the start: 254 for three layers means 254-256, which runs past
    // 255.
    const Case refused[] = {
        {LayerMoveOperation::Transfer, {}, {10, 10}, "You need to select one or more layers first"},
        {LayerMoveOperation::Swap,
         {2, 3, 4},
         {10, 10},
         "You need to select one or two layers to swap"},
        {LayerMoveOperation::Transfer, {2, 3, 4}, {10, 11}, "Destination range 10-11 is too small"},
        {LayerMoveOperation::Replicate,
         {2, 3, 4},
         {254, 254},
         "Destination range 254-256 exceeds limits"},
    };
    // Proposes the layer after the highest selected one, held at 255 when there is none after it.
    EXPECT_EQ(SuggestedDestinationLayer({2, 3, 4}), 5);
    EXPECT_EQ(SuggestedDestinationLayer({255}), 255);
    const std::vector<std::string> before = DumpBoard();
    for (const Case& c : refused) {
        EXPECT_EQ(MoveSelectedLayers(c.operation, c.selected, c.range).error, c.error);
        EXPECT_EQ(DumpBoard(), before) << c.error;
    }
    // Not an error, although the destinations are the sources themselves.
    EXPECT_EQ(MoveSelectedLayers(LayerMoveOperation::Transfer, {2, 3, 4}, {2, 4}).error, "");
    EXPECT_EQ(DumpBoard(), before) << "a transfer onto its own first layer does nothing";

    const LayerSelectionMove moved =
        MoveSelectedLayers(LayerMoveOperation::Transfer, {2, 3, 4}, IntRange{10, 10});
    EXPECT_EQ(moved.error, "");
    // The single layer 10 is the start of the destination, so three sources fill 10 to 12. The
    // count of 3 is in elements, of which each layer here holds one.
    EXPECT_EQ(moved.destinations.ToVector(), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(moved.committed, 3);
    EXPECT_EQ(platform.StatusText(), "3 elements transferred to layers 10-12");
    EXPECT_EQ(HighestUsedLayer(), 12);
    EXPECT_FALSE(LayerHasData(2) || LayerHasData(3) || LayerHasData(4));
    // One step brings back all three layers, not just the last one moved.
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), before);
}

TEST_F(LayerTransfersTest, SwappingAMissingLayerIsANullOperation) {
    // Layer 256 is outside the table, so the swap is refused and one message box is shown.
    EXPECT_FALSE(SwapLayersKeepColors(3, 256));
    EXPECT_EQ(platform.BoxTexts().size(), 1U);
    // Swapping a layer with itself has no effect and is reported as false.
    EXPECT_FALSE(MoveCopySwapLayer(LayerMoveOperation::Swap, 3, SingleLayerSet(3), false));
    EXPECT_FALSE(MoveCopySwapLayer(LayerMoveOperation::Transfer, 3, SingleLayerSet(4), false))
        << "an empty source";
}

// Loads six sample files onto layers 1 to 6 and gives each layer its own colour and board number.
// Layer 2 has colour 2 and board number 12, so a value found elsewhere after a move tells which
// layer it came from.
class SampleLayerTransfersTest : public LayerTransfersTest {
protected:
    void SetUp() override {
        KV_SKIP_WITHOUT_SAMPLES();
        for (const char* file : {"copper_top.gbr", "copper_bottom.gbr", "soldermask_top.gbr",
                                 "soldermask_bottom.gbr", "silkscreen_top.gbr", "profile.gbr"}) {
            ASSERT_NE(ImportSampleGerber(std::string("eagle-newer/") + file), 0) << file;
        }
        for (int layer = 1; layer <= 6; ++layer) {
            WritableLayerDesc(layer).color = static_cast<std::uint8_t>(layer);
            WritableLayerDesc(layer).cfg.bnum = static_cast<std::uint8_t>(layer + 10);
        }
        // Takes the set-up out of the undo list, so the step a test takes back is the one it made
        // itself.
        ClearUndo();
    }
};

TEST_F(SampleLayerTransfersTest, ASwapKeepsEachNumbersColourAndUndoesWhole) {
    const std::vector<std::string> before = DumpBoard();
    // Copies, not references, because the swap rewrites both descriptors before they are compared.
    const LYDESC two = LayerDesc(2);
    const LYDESC five = LayerDesc(5);

    // A swap takes both layers from the selection, so the range is left empty.
    EXPECT_EQ(MoveSelectedLayers(LayerMoveOperation::Swap, {2, 5}, {}).error, "");
    EXPECT_EQ(platform.StatusText(), "Swapped layer 2 with layer 5");
    // Colours belong to the layer number and stay, while the name and the configuration change
    // sides.
    EXPECT_EQ(LayerDesc(2).color, 2);
    EXPECT_EQ(LayerDesc(5).color, 5);
    EXPECT_EQ(LayerDesc(2).name, five.name);
    EXPECT_EQ(LayerDesc(5).name, two.name);
    EXPECT_EQ(LayerDesc(2).cfg, five.cfg);
    EXPECT_EQ(LayerDesc(5).cfg, two.cfg);
    EXPECT_NE(DumpBoard(), before);
    ExpectCountersMatchRecount();
    // The operation comes first, then source and destination. A swap is recorded as 2, and the
    // transfer in the next test as 0.
    EXPECT_EQ(table.statements.statements.back().arguments, (MacroArguments{2, 2, 5}));

    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), before);
    // The dump is not relied on alone: the whole descriptors, including name and colour, must be
    // back as well.
    EXPECT_EQ(LayerDesc(2), two);
    EXPECT_EQ(LayerDesc(5), five);
}

TEST_F(SampleLayerTransfersTest, ATransferOntoAnEmptyLayerCarriesAllButTheColour) {
    const std::vector<std::string> before = DumpBoard();
    const LYDESC source = LayerDesc(2);
    // Remembered because the transfer has to leave the destination its own colour.
    const std::uint8_t targetColor = LayerDesc(20).color;

    EXPECT_TRUE(MoveCopySwapLayer(LayerMoveOperation::Transfer, 2, SingleLayerSet(20), false));
    EXPECT_EQ(LayerDesc(20).name, source.name);
    EXPECT_EQ(LayerDesc(20).cfg, source.cfg);
    EXPECT_EQ(LayerDesc(20).color, targetColor);
    // The name leaves the source along with the data and does not remain on the emptied layer.
    EXPECT_EQ(LayerDesc(2).name, "");
    EXPECT_FALSE(LayerHasData(2));
    EXPECT_EQ(table.statements.statements.back().arguments, (MacroArguments{0, 2, 20}));
    ExpectCountersMatchRecount();

    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), before);
}

} // namespace

} // namespace kv
