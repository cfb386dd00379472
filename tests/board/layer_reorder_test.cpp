/*
 * Checks moving one entry of the layer table to another position together with its elements,
 * counts, name and colour. The fixture gives layers 1 to 8 distinct names, colours and numbers of
 * squares, so a mix-up between two layers shows in the texts that Lines() builds. The first test
 * also undoes each move, which brings the table back to the same start for its next case.
 */
#include "board/edit/undo.hpp"
#include "board/layers/layer_reorder.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/text/format.hpp"
#include "paint_board.hpp"

#include <string>
#include <vector>

namespace kv {

namespace {

class LayerReorderTest : public PaintBoardTest {
protected:
    LayerReorderTest() {
        InstallLayerReorderUndo();
        for (int layer = 1; layer <= 8; ++layer) {
            WritableLayerDesc(layer).name = FormatString("L%d", layer);
            WritableLayerDesc(layer).color = static_cast<std::uint8_t>(layer);
        }
        // Layer n holds n - 1 squares, layer 5 one more in the selected bank.
        for (int layer = 2; layer <= 8; ++layer) {
            std::vector<std::int32_t> numbers;
            for (int n = 1; n < layer; ++n) {
                numbers.push_back(1);
            }
            Stack(layer, kUnselectedBank, numbers);
        }
        Square({kSelectedBank, 5, 1}, {0, 0}, 100);
    }
    // "name:elements" of layers 1..8.
    static std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (int layer = 1; layer <= 8; ++layer) {
            const auto& counts = Board().layerKindCounts[static_cast<std::size_t>(layer)];
            // The colour comes last, so layer 5 reads "L5:5:5" before a move: four unselected
            // squares plus the selected one, then colour 5.
            lines.push_back(FormatString("%s:%d:%d", LayerDesc(layer).name, counts[0] + counts[3],
                                         LayerDesc(layer).color));
        }
        return lines;
    }
};

TEST_F(LayerReorderTest, LayersBetweenShiftTowardsTheSourceAndUndoPutsThemBack) {
    const std::vector<std::string> before = Lines();
    struct Case {
        int to;
        int from;
        std::vector<std::string> names;
    };
    // Names stand in layer order after the move. With {2, 5}, L5 lands on 2 while L2, L3 and L4 go
    // up one; a move onto itself succeeds and changes nothing.
    const std::vector<Case> cases{
        {6, 5, {"L1", "L2", "L3", "L4", "L6", "L5", "L7", "L8"}},
        {2, 5, {"L1", "L5", "L2", "L3", "L4", "L6", "L7", "L8"}},
        {8, 1, {"L2", "L3", "L4", "L5", "L6", "L7", "L8", "L1"}},
        {5, 5, {"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8"}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(MoveLayerEntryTo(c.to, c.from));
        std::vector<std::string> names;
        for (int layer = 1; layer <= 8; ++layer) {
            names.push_back(LayerDesc(layer).name);
        }
        EXPECT_EQ(names, c.names) << c.from << " -> " << c.to;
        ExpectCountersMatchRecount();
        // The pair is recorded while the step is open, as from then to, the reverse of the
        // argument order of MoveLayerEntryTo.
        SetUndoStepOpen(true);
        RecordUndoData(kLayerReorderUndoKind, UndoLayerPair{c.from, c.to});
        SetUndoStepOpen(false);
        EXPECT_TRUE(UndoLastStep());
        EXPECT_EQ(Lines(), before) << c.from << " -> " << c.to;
    }
}

TEST_F(LayerReorderTest, ElementsCountsAndColourTravelWithTheLayer) {
    EXPECT_TRUE(MoveLayerEntryTo(2, 5));
    EXPECT_EQ(Lines()[1], "L5:5:5") << "four unselected and one selected";
    EXPECT_EQ(Numbers(kSelectedBank, 2), std::vector<std::int32_t>{1});
    EXPECT_TRUE(Numbers(kSelectedBank, 5).empty());
    // L4 went up one layer to make room, with its three squares and colour 4.
    EXPECT_EQ(Lines()[4], "L4:3:4");
    ExpectCountersMatchRecount();
}

TEST_F(LayerReorderTest, LayersOutsideTheTableChangeNothing) {
    const std::vector<std::string> before = Lines();
    EXPECT_FALSE(MoveLayerEntryTo(0, 5));
    EXPECT_FALSE(MoveLayerEntryTo(5, 256));
    EXPECT_EQ(Lines(), before);
}

TEST_F(LayerReorderTest, TheTopLayersFollowTheMove) {
    // The target may lie beyond the used layers: L8 takes its squares to 20, which becomes the
    // highest used layer of their bank.
    EXPECT_TRUE(MoveLayerEntryTo(20, 8));
    EXPECT_EQ(Board().banks[kUnselectedBank].highestUsedLayer, 20);
    EXPECT_EQ(LayerDesc(20).name, "L8");
}

} // namespace

} // namespace kv
