/*
 * Deletes elements by kind or whole layers from a small two-bank board and checks the returned
 * count, what remains, the layer names, the highest used layer per bank and the recorded
 * statement. The constructor draws the same four kinds in both banks of layer 3, from which the
 * expected counts follow: two of each kind, eight in all. Layer 4 shows whether a deletion reaches
 * past the layer it was given.
 */
#include "board/edit/undo.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/traversal.hpp"
#include "board_dump.hpp"
#include "layers/table/layer_deletion.hpp"
#include "paint_board.hpp"
#include "recording_layer_table.hpp"

#include <string>
#include <vector>

namespace kv {

namespace {

// Layer 3 holds a pad, a trace, an arc and a polygon in each bank, on two
// sub-layers; layer 4 a pad alone.
class LayerDeletionTest : public PaintBoardTest {
protected:
    RecordingLayerTable table;

    LayerDeletionTest() {
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            const auto shift = static_cast<std::int32_t>(bank * 5000);
            Pad({bank, 3, 1}, {shift, 0}, d10);
            OpenRegion({bank, 3, 1}, kStraight, d10);
            AddStraightElement({{shift, 100}, {shift + 900, 100}});
            OpenRegion({bank, 3, 2}, kArc, d10);
            lARC quarter = lARC::SetCircle({shift, 0}, 100);
            quarter.start = {shift, 100};
            quarter.end = {shift + 100, 0};
            // The mask depends on the end points, so it is computed again after the full circle is
            // narrowed to a quarter.
            quarter.ComputeQuadrantMask();
            AddArcElement(quarter);
            Square({bank, 3, 2}, {shift + 2000, 0}, 300);
        }
        Pad({kUnselectedBank, 4, 1}, {0, 0}, d10);
        RecountBankTopLayers(kBoardBanks);
        SetLayerName(WritableLayerDesc(3), "top.gbr");
        SetLayerName(WritableLayerDesc(4), "bottom.gbr");
    }

    static KindCounts Kinds(int layer) { return GetLayerKindCounts(layer, false); }
};

TEST_F(LayerDeletionTest, EachCommandDeletesItsKindInBothBanksAndRecordsItsWord) {
    struct Case {
        int command;
        int deleted;
        std::uint32_t flashes, draws, arcs, polygons;
        const char* word;
    };
    // Traces covers both straight and arc elements, hence 2 + 2 = 4 deleted; All takes 4 kinds in
    // 2 banks, which makes 8.
    const Case cases[] = {
        {kCmdDeleteLayerPads, 2, 0, 2, 2, 2, "Pads"},
        {kCmdDeleteLayerTraces, 4, 2, 0, 0, 2, "Traces"},
        {kCmdDeleteLayerPolygons, 2, 2, 2, 2, 0, "Polygons"},
        {kCmdDeleteLayerAll, 8, 0, 0, 0, 0, "All"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> before = DumpBoard();
        table.statements.statements.clear();
        // Layer 1 is current here, so nothing is deleted, but the command still records its
        // statement. That is why two statements are expected below and the one for layer 3 is at
        // index 1.
        EXPECT_EQ(DeleteCurrentLayerCommand(c.command, true), 0) << "layer 1 is empty";
        SetCurrentLayer(3);
        EXPECT_EQ(DeleteCurrentLayerCommand(c.command, true), c.deleted) << c.word;
        const KindCounts kinds = Kinds(3);
        EXPECT_EQ(kinds[kFlash], c.flashes) << c.word;
        EXPECT_EQ(kinds[kStraight], c.draws) << c.word;
        EXPECT_EQ(kinds[kArc], c.arcs) << c.word;
        EXPECT_EQ(kinds[kRegionKind], c.polygons) << c.word;
        EXPECT_EQ(Kinds(4)[kFlash], 1U) << c.word;
        EXPECT_EQ(platform.StatusText(), FormatString("Layer 3: %d elements deleted", c.deleted))
            << c.word;
        ASSERT_EQ(table.statements.statements.size(), 2U) << c.word;
        EXPECT_EQ(table.statements.statements[1].arguments,
                  (MacroArguments{3, std::string(c.word), true}))
            << c.word;
        EXPECT_EQ(LayerDesc(3).name, "top.gbr") << "names kept";

        // One undo step must bring back the whole deletion, since the next case starts from the
        // same board.
        EXPECT_TRUE(UndoLastStep()) << c.word;
        EXPECT_EQ(DumpBoard(), before) << c.word;
        SetCurrentLayer(1);
    }
}

TEST_F(LayerDeletionTest, ANameGoesOnlyWithTheLastElementUnlessKept) {
    SET_OF_SMALL_INTS both = SingleLayerSet(3);
    both.Set(4, true);
    // Two flashes from layer 3, one per bank, and the single pad of layer 4 make 3.
    EXPECT_EQ(DeleteLayerElementsOfKind(both, LayerDeleteKind::Flashes, false, false), 3);
    EXPECT_EQ(LayerDesc(3).name, "top.gbr") << "layer 3 still holds data";
    EXPECT_EQ(LayerDesc(4).name, "");
    EXPECT_EQ(Board().banks[kUnselectedBank].highestUsedLayer, 3);

    // Six of layer 3's eight elements remain after its two flashes went.
    EXPECT_EQ(DeleteLayerKeepName(3), 6);
    EXPECT_EQ(LayerDesc(3).name, "top.gbr");
    EXPECT_FALSE(LayerHasData(3));
    EXPECT_EQ(Board().banks[kUnselectedBank].highestUsedLayer, 0);
    EXPECT_EQ(Board().banks[kSelectedBank].highestUsedLayer, 0);
}

TEST_F(LayerDeletionTest, DeletingALayerCompletelyTakesItsNameAndSaysSo) {
    EXPECT_EQ(DeleteLayerCompletely(3), 8);
    EXPECT_EQ(LayerDesc(3).name, "");
    EXPECT_EQ(Kinds(3), KindCounts{});
    ASSERT_FALSE(table.statements.statements.empty());
    // The last argument records whether the name is kept: false here, true for the commands tested
    // above.
    EXPECT_EQ(table.statements.statements.back().arguments,
              (MacroArguments{3, std::string("All"), false}));
}

} // namespace

} // namespace kv
