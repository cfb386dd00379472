/*
 * Imports a set of Gerber files, then runs each selection criterion over the whole board and
 * compares the number selected with a count made by an independent predicate. The fixture prepares
 * layers and modes once, and the loop reuses that board for every code, so each pass has to clear
 * the selection first. Counts are kept per code so that related criteria can be checked against
 * each other afterwards.
 */
#include "board/edit/work_banks.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "criteria_expectations.hpp"
#include "sample_boards.hpp"
#include "selection_board_fixture.hpp"
#include "view/selection/area_selection.hpp"
#include "view/selection/current_state.hpp"

#include <gtest/gtest.h>
#include <map>

namespace kv::view {

namespace {

// The Gerber files of a real board, every layer switched on and active.
class SampleCriteriaTest : public SelectionBoardTest {
protected:
    SampleCriteriaTest() {
        // A constructor cannot skip a test, so it only leaves the board empty; the test body
        // repeats the check and skips.
        if (!HaveSamples()) {
            return;
        }
        for (const char* file : {"B.Cu", "B.Mask", "B.Paste", "B.SilkS", "Edge.Cuts", "F.Cu",
                                 "F.Mask", "F.Paste", "F.SilkS"}) {
            ImportSampleGerber(std::string("kicad-older/chibi_2024-") + file + ".gbr");
        }
        SetMessageLevel(1);
        for (int layer = 1; layer <= 255; ++layer) {
            SetLayerFlagBits(layer, true, kLayerVisible);
        }
        SetAllLayersMode(true);
    }

    int SelectAllWith(int code) {
        SetSelectionCriterionByCode(scope.job(), static_cast<std::uint8_t>(code), false);
        AREA_SELECTION selection;
        selection.layers = GetActiveLayers(scope.job());
        selection.quiet = true;
        return SelectInArea(scope.job(), selection);
    }
};

TEST_F(SampleCriteriaTest, EachCriterionSelectsWhatBank0Holds) {
    if (!HaveSamples()) {
        GTEST_SKIP() << MissingSamplesText();
    }
    std::map<int, int> selected;
    for (const auto& [code, accepts] : CriterionExpectations()) {
        SetAllSelected(false);
        // The expected count is taken after deselecting and before selecting, because it looks
        // only at bank 0.
        const int expected = CountAcceptedInBank0(accepts);
        selected[code] = SelectAllWith(code);
        EXPECT_EQ(selected[code], expected) << "code " << code;
        EXPECT_EQ(CountIn(kNewUnselectedBank) + CountIn(kNewSelectedBank), 0u);
        EXPECT_TRUE(NoEmptyNodes()) << "code " << code;
    }
    EXPECT_GT(selected[kCriterionAny], 1000);
    // Arcs count as traces but belong to neither direction criterion, hence the subtraction.
    EXPECT_EQ(selected[kCriterionOrthogonals] + selected[kCriterionNonOrthogonals],
              selected[kCriterionTraces] - selected[kCriterionArcs]);
    EXPECT_EQ(selected[kCriterionPaintElements] + selected[kCriterionScratchElements],
              selected[kCriterionAny]);
}

} // namespace

} // namespace kv::view
