/*
 * Checks the operations that move whole layers within the table: inserting a selection, moving a
 * block by an offset, ordering by board layer and renumbering the board layers. A name travels
 * with its layer, so the result of Table shows where each layer went and where gaps remain.
 * Several tests carry on from the state the step before left, so their calls cannot be reordered.
 * After moves, the kept counters are compared with a fresh recount.
 */
#include "board/edit/work_banks.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board_dump.hpp"
#include "layers/table/layer_runs.hpp"
#include "paint_board.hpp"
#include "recording_layer_table.hpp"

#include <string>
#include <vector>

namespace kv {

namespace {

// Loaded layers named after the layer they were made on.
class LayerRunsTest : public PaintBoardTest {
protected:
    RecordingLayerTable table;

    static void Load(std::initializer_list<int> layers) {
        for (const int layer : layers) {
            Stack(layer, kUnselectedBank, {1});
            SetLayerName(WritableLayerDesc(layer), FormatString("L%d", layer).c_str());
        }
        RecountBankTopLayers(kBoardBanks);
    }
    // The names of layers 1..last, "-" for an empty layer.
    static std::vector<std::string> Table(int last) {
        std::vector<std::string> names;
        for (int layer = 1; layer <= last; ++layer) {
            names.push_back(LayerHasData(layer) ? LayerDesc(layer).name : "-");
        }
        return names;
    }
    using Names = std::vector<std::string>;
};

TEST_F(LayerRunsTest, InsertingTheSelectionPushesTheLoadedLayersOnlyAsFarAsNeeded) {
    Load({3, 4, 5, 7, 8, 9, 12});
    // The pair {7, 9} is a range, so layer 8 goes along. Layers 3 to 5 shift by three into 6 to 8,
    // partly into places the selection gives up, and layer 12 stays where it is.
    EXPECT_EQ(InsertSelectedLayers({7, 9}, 3), "");
    EXPECT_EQ(Table(13),
              (Names{"-", "-", "L7", "L8", "L9", "L3", "L4", "L5", "-", "-", "-", "L12", "-"}));
    EXPECT_EQ(platform.StatusText(), "3 layers moved");
    ExpectCountersMatchRecount();

    EXPECT_EQ(InsertSelectedLayers({1, 2}, 9), "No loaded layers in selection");
    // Three places are needed and layers 1 and 2 are already empty, so the layers from 3 on have
    // to give way by a single place.
    EXPECT_EQ(InsertSelectedLayers({6, 8}, 1), "") << "the block at 3 moves up by one only";
    EXPECT_EQ(Table(6), (Names{"L3", "L4", "L5", "L7", "L8", "L9"}));
}

TEST_F(LayerRunsTest, InsertingRefusesWhenTheLayersAfterAreFull) {
    Load({1, 2});
    // Fills the table up to its last layer, so that nothing from 251 on can be pushed further.
    for (int layer = 250; layer <= 255; ++layer) {
        Stack(layer, kUnselectedBank, {1});
    }
    RecountBankTopLayers(kBoardBanks);
    EXPECT_EQ(InsertSelectedLayers({1, 2}, 251), "Not enough room after layer 251");
    EXPECT_EQ(Table(2), (Names{"L1", "L2"}));
}

TEST_F(LayerRunsTest, ABlockMovesOntoEmptyLayersOnly) {
    Load({3, 4, 6});
    // Up means towards layer 1. The block 3-4 has the empty layer 2 before it, while a block
    // starting at 4 would run into layer 3.
    EXPECT_TRUE(CanMoveLayerBlockUp(3));
    EXPECT_FALSE(CanMoveLayerBlockUp(4));
    // The block reaches from layer 3 to the next gap at 5, so layer 4 moves too and layer 6 does
    // not.
    EXPECT_TRUE(MoveLayerBlock(3, -1));
    EXPECT_EQ(Table(6), (Names{"-", "L3", "L4", "-", "-", "L6"}));
    EXPECT_TRUE(IsLayerDescriptorDefault(LayerDesc(4), 4)) << "the vacated layer is reset";
    EXPECT_EQ(platform.StatusText(), "2 layers moved");
    EXPECT_EQ(table.statements.statements.back().arguments, (MacroArguments{3, -1}));

    EXPECT_FALSE(MoveLayerBlock(2, -2)) << "past layer 1";
    // The block 2-3 would land on 5 and 6, and 6 is loaded. Moving by 2 instead reaches 4 and 5,
    // which are both free.
    EXPECT_FALSE(MoveLayerBlock(2, 3)) << "onto layer 6";
    EXPECT_TRUE(MoveLayerBlock(2, 2));
    EXPECT_EQ(Table(6), (Names{"-", "-", "-", "L3", "L4", "L6"}));
    EXPECT_FALSE(CanMoveLayerBlockDown(255));
    // An offset of zero counts as a success.
    EXPECT_TRUE(MoveLayerBlock(4, 0));
    ExpectCountersMatchRecount();
}

TEST_F(LayerRunsTest, OrderingByBoardLayerPutsBoardLayerZeroLast) {
    Load({1, 2, 3});
    WritableLayerDesc(1).cfg.bnum = 3;
    WritableLayerDesc(2).cfg.bnum = 1;
    WritableLayerDesc(3).cfg.bnum = 0;
    // The board layers 3, 1, 0 become 1, 3, 0. Layers 1 and 2 trade places, which makes two
    // transfers, and layer 3 is already last.
    EXPECT_EQ(OrderLayersByBoardLayer(), 2);
    EXPECT_EQ(Table(3), (Names{"L2", "L1", "L3"}));
    EXPECT_EQ(LayerDesc(1).cfg.bnum, 1);
    EXPECT_EQ(LayerDesc(2).cfg.bnum, 3);
    EXPECT_EQ(LayerDesc(3).cfg.bnum, 0);
    EXPECT_EQ(platform.BoxTexts().back(), "2 layers transferred");
    ExpectCountersMatchRecount();

    EXPECT_EQ(OrderLayersByBoardLayer(), 0);
    EXPECT_EQ(platform.BoxTexts().back(), "Layers are already ordered");
}

TEST_F(LayerRunsTest, RenumberingCountsOnlyTheLayersThatChange) {
    Load({1, 2, 4});
    WritableLayerDesc(1).cfg.bnum = 7;
    WritableLayerDesc(2).cfg.bnum = 0;
    // Layers 1 and 2 get their own numbers back. Layer 4 already carries 4 and is not counted.
    EXPECT_EQ(RenumberBoardLayers(), 2);
    EXPECT_EQ(platform.StatusText(), "2 layers renumbered");
    for (const int layer : {1, 2, 4}) {
        EXPECT_EQ(LayerDesc(layer).cfg.bnum, layer);
    }
    EXPECT_EQ(RenumberBoardLayers(), 0);
}

} // namespace

} // namespace kv
