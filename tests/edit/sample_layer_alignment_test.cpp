#include "../board/command_board.hpp"
#include "edit/align/layer_alignment.hpp"
#include "edit/align/pad_matching.hpp"
#include "edit/layer_moves.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"

namespace kv {

namespace {

class SampleLayerAlignmentTest : public CommandBoardTest {
protected:
    void SetUp() override {
        KV_SKIP_WITHOUT_SAMPLES();
        InstallLayerMoveUndo();
    }
};

// The round holes all sit on copper flashes: the drill layer shifted by
// (1 mm, -2 mm) is found and moved back onto the copper exactly (shown in
// inches, the imports' units).
TEST_F(SampleLayerAlignmentTest, AShiftedDrillLayerReturnsOntoItsCopper) {
    const int copper = ImportSampleGerber("altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GTL");
    ASSERT_EQ(copper, 1);
    const int drill =
        ImportSampleFile("altium-composite-drill/NC Drill/LimeSDR-QPCIe_1v2-RoundHoles.TXT");
    ASSERT_EQ(drill, 2);
    SetLayerType(copper, 5);
    SetLayerType(drill, 2);
    SetMessageLevel(1);
    ASSERT_EQ(DrillPadsOfLayer(drill).size(), 4236u);
    const std::vector<std::string> unmoved = DumpBoard();

    const double mm = UnitsPerMil() / 0.0254;
    const lPOINT shift{RoundToInt(mm), RoundToInt(-2 * mm)};
    ASSERT_TRUE(MoveLayersBy(shift, SingleLayerSet(drill)));
    ClearUndo();

    const DRILL_ALIGNMENT result = AlignDrillLayersToComponentLayer(RoundToInt(0.01 * mm));
    EXPECT_EQ(result.last, (lPOINT{-shift.x, -shift.y}));
    EXPECT_EQ(result.results, "Layer 2 (DRI) moved by (-0.03937, 0.07874)\n");
    EXPECT_EQ(DumpBoard(), unmoved);
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(platform.StatusText(), "One layer moved back");
}

} // namespace

} // namespace kv
