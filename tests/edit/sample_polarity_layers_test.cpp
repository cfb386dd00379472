#include "../board/paint_board.hpp"
#include "board/layers/layer_booleans.hpp"
#include "board/layers/paint_scratch.hpp"
#include "board/layers/polarity_optimiser.hpp"
#include "board/layers/separate_combine.hpp"
#include "sample_boards.hpp"
#include "sample_windows.hpp"

#include <string>

namespace kv {

namespace {

// An inner layer whose clear runs cut the pours: dark, clear, dark, clear,
// dark (in the corner the tests keep, at least three of those runs).
constexpr const char* kSwitchingLayer = "allegro-2/MinnowMax_RevA1_GAF_Gerber/MinnowMax_lyr5.art";

class SamplePolarityLayersTest : public PaintBoardTest {
protected:
    SamplePolarityLayersTest() { InstallSeparateCombineUndo(); }

    // The layer read, cut down to the lower left sixteenth of its extent to
    // keep the run short; 0 when the import failed.
    static int ImportCorner(const char* file) {
        const int layer = ImportSampleGerber(file);
        if (layer > 0) {
            SET_OF_SMALL_INTS set;
            set.Set(layer, true);
            const lRECT box = GetLayerSetExtent(set, false, true);
            KeepOnlyElementsMeeting({box.minx, box.miny, box.minx + (box.maxx - box.minx) / 4,
                                     box.miny + (box.maxy - box.miny) / 4});
            SetLayerFlags(layer, kLayerVisible, 0);
        }
        return layer;
    }
    static double LayerArea(int layer) {
        OUTLINE_LEVELS levels;
        BuildLayerOutlines(levels, layer);
        const GroupListPtr merged = MergeOutlineLevelsToList(levels);
        return PolyGroupListArea(merged.get());
    }
};

TEST_F(SamplePolarityLayersTest, SeparatingAllAndCombiningAllKeepsTheImage) {
    const int layer = ImportCorner(kSwitchingLayer);
    ASSERT_GT(layer, 0);
    const int switches = PolaritySwitchCount(layer);
    ASSERT_GE(switches, 2);
    const double area = LayerArea(layer);
    ASSERT_GT(area, 0);

    EXPECT_EQ(SeparateAllCommand(), switches);
    EXPECT_EQ(HighestUsedLayer(), layer + switches);
    EXPECT_EQ(CombineAllCommand(), 1);
    EXPECT_EQ(HighestUsedLayer(), layer);
    EXPECT_LE(PolaritySwitchCount(layer), switches);
    EXPECT_NEAR(LayerArea(layer), area, area * 1e-6) << "the outline order may differ";
    ExpectCountersMatchRecount();
}

TEST_F(SamplePolarityLayersTest, TheOptimiserKeepsTheImage) {
    const int layer = ImportCorner(kSwitchingLayer);
    ASSERT_GT(layer, 0);
    const int switches = PolaritySwitchCount(layer);
    const double area = LayerArea(layer);
    SetCurrentLayer(layer);
    EXPECT_GT(OptimizeLayerCommand(), 0) << "scratch that erases nothing goes";
    EXPECT_LE(PolaritySwitchCount(layer), switches);
    EXPECT_NEAR(LayerArea(layer), area, area * 1e-6);
    ExpectCountersMatchRecount();
}

// The pours with their clearances become regions of the same area; the
// dark run above them stays.
TEST_F(SamplePolarityLayersTest, ScratchHolesToPolygonsKeepsTheArea) {
    const int layer = ImportCorner("allegro-2/MinnowMax_RevA1_GAF_Gerber/MinnowMax_lyr2.art");
    ASSERT_GT(layer, 0);
    ASSERT_EQ(PolaritySwitchCount(layer), 2);
    const double area = LayerArea(layer);
    SET_OF_SMALL_INTS set;
    set.Set(layer, true);
    EXPECT_EQ(ScratchHolesToPolygons(set), 1);
    EXPECT_EQ(PolaritySwitchCount(layer), 0);
    EXPECT_NEAR(LayerArea(layer), area, area * 1e-6);
}

} // namespace

} // namespace kv
