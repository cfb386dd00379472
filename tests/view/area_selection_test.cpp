/*
 * Checks what an area pass moves into the selected bank under a frame, a criterion, a net
 * restriction and block rules. Each test puts elements on the fixture's board, builds an
 * AREA_SELECTION with Everywhere or InBox and hands it to SelectInArea, then compares the returned
 * count, the status text or the banks. The passes of one test depend on their order, since each
 * starts from the selection the one before it left.
 */
#include "../board/action_board.hpp"
#include "board/job.hpp"
#include "selection_board_fixture.hpp"
#include "view/selection/area_selection.hpp"
#include "view/selection/criterion_codes.hpp"
#include "view/selection/current_state.hpp"

#include <gtest/gtest.h>

namespace kv::view {

namespace {

class AreaSelectionTest : public SelectionBoardTest {
protected:
    // The mode is 0 to replace the selection, 1 to add to it and -1 to take away from it. Box and
    // criterion keep the defaults of AREA_SELECTION.
    static AREA_SELECTION Everywhere(int mode) {
        AREA_SELECTION selection;
        selection.mode = mode;
        selection.layers = SET_OF_SMALL_INTS([](int) { return true; }, 0);
        return selection;
    }
    static AREA_SELECTION InBox(int mode, lRECT box, int criterion) {
        AREA_SELECTION selection = Everywhere(mode);
        selection.box = box;
        selection.criterion = criterion;
        return selection;
    }
};

TEST_F(AreaSelectionTest, AFrameTakesWhatLiesInsideAndCrossingTakesWhatTouches) {
    Pad(1, {10, 10});
    Pad(1, {500, 500});
    Trace(2, {50, 50}, {300, 50});
    // The trace starts inside the box but ends at x = 300, so only the first pad lies wholly
    // within.
    EXPECT_EQ(SelectInArea(scope.job(), InBox(0, {0, 0, 100, 100}, kAreaFrame)), 1);
    EXPECT_EQ(platform.StatusText().rfind("One element selected", 0), 0u);
    // Mode 0 starts afresh, so the pad that was already selected counts again beside the trace.
    EXPECT_EQ(SelectInArea(scope.job(), InBox(0, {0, 0, 100, 100}, kAreaFrameCrossing)), 2);
    // Adding and removing leave the rest alone.
    EXPECT_EQ(SelectInArea(scope.job(), InBox(1, {400, 400, 600, 600}, kAreaFrame)), 1);
    EXPECT_EQ(CountIn(kSelectedBank), 3u);
    EXPECT_EQ(SelectInArea(scope.job(), InBox(-1, {0, 0, 20, 20}, kAreaFrame)), 1);
    EXPECT_EQ(CountIn(kSelectedBank), 2u);
    // The two new banks hold elements only during a pass and must be empty after it.
    EXPECT_EQ(CountIn(kNewUnselectedBank) + CountIn(kNewSelectedBank), 0u);
    EXPECT_TRUE(NoEmptyNodes());
}

TEST_F(AreaSelectionTest, AnEmptyFrameReportsNothingWithTheRestrictions) {
    Pad(3, {10, 10});
    SetCurrentLayer(scope.job(), 3, false);
    SetAllLayers(scope.job(), false, false);
    SetSelectionCriterionByCode(scope.job(), kCriterionPads, false);
    EXPECT_EQ(SelectInArea(scope.job(), InBox(0, {1000, 1000, 2000, 2000}, kAreaFrame)), 0);
    EXPECT_EQ(platform.StatusText(), "No elements selected (Only L3, Only Pads)");
    EXPECT_FALSE(TheView().viewChanged);
}

TEST_F(AreaSelectionTest, TheCriterionAndTheNetRestrictionNarrowThePass) {
    const DBP pad = Pad(1, {0, 0});
    Pad(1, {5, 0});
    Trace(1, {0, 0}, {10, 0});
    // The net is written into the stored record itself, so only this pad can match the restriction
    // set further down.
    static_cast<FLASH_RECORD*>(pad.element)->net = 7 * 64;
    SetSelectionCriterionByCode(scope.job(), kCriterionPads, false);
    EXPECT_EQ(SelectInArea(scope.job(), Everywhere(0)), 2);
    CurrentState(scope.job()).net = 7 * 64;
    SetAnyNet(scope.job(), false);
    EXPECT_EQ(SelectInArea(scope.job(), Everywhere(0)), 1);
    // The same record must turn up in the selected bank, since the pass relinks it and makes no
    // copy.
    EXPECT_EQ(Entry(kSelectedBank, 1).first->chain->records, pad.element);
}

TEST_F(AreaSelectionTest, BlocksAreTakenWholeOrNotAtAll) {
    AddTextBlock({kUnselectedBank, 4, 1}, d11, "Stroke", {{{0, 0}, {0, 80}}, {{40, 0}, {40, 80}}});
    PushBlockLevel(SR_PTR{3, 2, 1000, 500, {}}, 9);
    Pad(4, {10, 20});
    PopBlockLevel();
    // Half the text in the frame: left alone; all of it: taken whole (its
    // font is no stroke font, so its two strokes count).
    EXPECT_EQ(SelectInArea(scope.job(), InBox(0, {-10, -10, 20, 100}, kAreaFrame)), 0);
    EXPECT_EQ(SelectInArea(scope.job(), InBox(0, {-10, -10, 50, 100}, kAreaFrame)), 2);
    int textBlocks = 0;
    for (SUBLAYER* s = Entry(kSelectedBank, 4).first; s != nullptr; s = s->next) {
        for (REGION* r = s->chain; r != nullptr; r = r->next) {
            textBlocks += r->kind == kTextBlock ? 1 : 0;
            EXPECT_NE(r->kind, kStepRepeat);
        }
    }
    EXPECT_EQ(textBlocks, 1);
    // The stepped block is never taken by an area pass.
    EXPECT_EQ(SelectInArea(scope.job(), Everywhere(1)), 0);
    EXPECT_TRUE(NoEmptyNodes());
}

} // namespace

} // namespace kv::view
