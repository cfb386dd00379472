/*
 * Selects elements by clicking a point: one at a time, whole step-and-repeat blocks, or all
 * elements of a net, and then lists the centres of what is selected. A selection moves elements
 * from the unselected bank to the selected one, so the tests count and inspect both banks. The
 * mode argument decides what a click does with the old selection: 1 adds, 0 replaces and -1
 * deselects. The pick goes through state kept with the job, which is why a repeated click can
 * reach the next element.
 */
#include "../board/action_board.hpp"
#include "board/elements/element_descriptor.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "selection_board_fixture.hpp"
#include "view/selection/element_picking.hpp"
#include "view/selection/point_selection.hpp"
#include "view/selection/selection_job_state.hpp"

#include <gtest/gtest.h>

namespace kv::view {

namespace {

class PointSelectionTest : public SelectionBoardTest {
protected:
    ELEMENT_REC& Picked() { return PickedElement(scope.job()); }
};

TEST_F(PointSelectionTest, ASecondClickAtOnePlaceTakesTheNextElement) {
    const DBP lower = Pad(2, {100, 100});
    const DBP upper = Pad(6, {100, 100});
    SelectElementAtPoint(scope.job(), 1, {100, 100}, false);
    // The address is that of the record first placed: the element itself has changed banks and no
    // copy was made. Pointers to it therefore stay valid.
    EXPECT_EQ(Entry(kSelectedBank, 2).first->chain->records, lower.element);
    EXPECT_EQ(Picked().layer, 2);
    // Adding skips to the pad on layer 6, since the one on layer 2 is already selected.
    SelectElementAtPoint(scope.job(), 1, {100, 100}, false);
    EXPECT_EQ(CountIn(kSelectedBank), 2u);
    // Replacing: the next click takes the other one alone.
    SelectElementAtPoint(scope.job(), 0, {100, 100}, false);
    EXPECT_EQ(CountIn(kSelectedBank), 1u);
    EXPECT_EQ(Entry(kSelectedBank, 2).first->chain->records, lower.element);
    SelectElementAtPoint(scope.job(), 0, {100, 100}, false);
    EXPECT_EQ(CountIn(kSelectedBank), 1u);
    // The same click now takes layer 6 and gives layer 2 back, so replacing clicks go through the
    // stack one element at a time.
    EXPECT_EQ(Entry(kSelectedBank, 6).first->chain->records, upper.element);
    EXPECT_TRUE(NoEmptyNodes());
}

TEST_F(PointSelectionTest, NothingAtThePointBeepsAndSays) {
    SelectElementAtPoint(scope.job(), -1, {0, 0}, false);
    // Counted before the second click, so the one beep belongs to the failed deselection.
    EXPECT_EQ(platform.boxes.beeps.size(), 1u);
    EXPECT_EQ(platform.StatusText(), "Could not deselect anything");
    SelectElementAtPoint(scope.job(), 1, {0, 0}, false);
    EXPECT_EQ(platform.StatusText(), "Could not select anything");
}

class SteppedBlockTest : public PointSelectionTest {
protected:
    // A 3 x 2 block (steps 1000, 500) on layers 2 and 5 with a pad, a
    // quarter arc on layer 2 and a second sub-layer on layer 5.
    SteppedBlockTest() {
        PushBlockLevel(SR_PTR{3, 2, 1000, 500, {}}, 4);
        Pad(2, {0, 0});
        OpenRegion({kUnselectedBank, 2, 1}, kArc, d10);
        // Start and end are given relative to the centre (200, 200): in the first copy the arc
        // runs from (300, 200) to (200, 300).
        lARC arc{{100, 0}, {0, 100}, {200, 200}, 100, 0};
        arc.ComputeQuadrantMask();
        AddArcElement(arc);
        PopBlockLevel();
        // A level caches its node: one push per sub-layer.
        PushBlockLevel(SR_PTR{3, 2, 1000, 500, {}}, 4);
        Pad(5, {0, 0});
        PopBlockLevel();
        PushBlockLevel(SR_PTR{3, 2, 1000, 500, {}}, 4);
        Pad(5, {50, 50}, 3);
        PopBlockLevel();
        // Added after the last level is closed, so this pad stands alone and is not repeated.
        Pad(7, {40, 40});
    }
};

TEST_F(SteppedBlockTest, ClickingOneCopyTakesTheBlockInEveryLayer) {
    // (1000, 500) is the pad at (0, 0) in copy (1, 1), one step along in each direction; clicking
    // any copy stands for the whole block.
    SelectElementAtPoint(scope.job(), 0, {1000, 500}, false);
    int blocks = 0;
    for (const int layer : {2, 5}) {
        for (SUBLAYER* s = Entry(kSelectedBank, layer).first; s != nullptr; s = s->next) {
            for (REGION* r = s->chain; r != nullptr; r = r->next) {
                blocks += r->kind == kStepRepeat ? 1 : 0;
            }
        }
        EXPECT_EQ(Entry(kUnselectedBank, layer).count, 0u);
    }
    // One block on layer 2 and two on layer 5, one for each of its sub-layers.
    EXPECT_EQ(blocks, 3);
    EXPECT_EQ(Entry(kUnselectedBank, 7).count, 1u);
    EXPECT_TRUE(NoEmptyNodes());
}

TEST_F(SteppedBlockTest, AnArcInACopyIsReportedAtThatCopy) {
    // Copy (2, 1): the arc's centre at (200, 200) + (2000, 500).
    ThePickState().search.clickPoint = {2300, 700};
    ELEMENT_REC rec;
    ASSERT_TRUE(PickElementAt(scope.job(), rec, kPickBothBanks, false, false, kNoPickDistance));
    EXPECT_EQ(rec.kind, kArc);
    // Two steps of 1000 across and one of 500 up. The element is stored once, and this offset
    // moves it to the copy that was clicked.
    EXPECT_EQ(rec.blockOffset, (lPOINT{2000, 500}));
    // With -1 the current point is the arc's centre and not one of its ends.
    rec.currentEnd = -1;
    EXPECT_EQ(CurrentPoint(rec), (lPOINT{2200, 700}));
    // The stored ends (300, 200) and (200, 300), moved by the block offset.
    EXPECT_EQ(CurrentSegment(rec), (END_PTS{{2300, 700}, {2200, 800}}));
}

TEST_F(PointSelectionTest, SelectingByNetRefusesWithoutANet) {
    REGION* text = AddTextBlock({kUnselectedBank, 4, 1}, d11, "Stroke", {{{0, 0}, {0, 80}}});
    const DBP pad = Pad(1, {500, 0});
    // Net number 3 with the six low flag bits clear.
    static_cast<FLASH_RECORD*>(pad.element)->net = 3 * 64;
    const DBP other = Pad(1, {900, 0});
    static_cast<FLASH_RECORD*>(other.element)->net = 3 * 64;
    Pad(1, {2000, 0});
    Trace(2, {700, 0}, {800, 0});
    // The text's strokes carry a net but the text has none.
    static_cast<STRAIGHT_RECORD*>(text->contents->chain->records)->net = 5 * 64;
    // The click lies on the text's stroke. Its own net word does not help: the text as a whole is
    // asked, so the call is refused and nothing is selected.
    SelectNetAtPoint(scope.job(), 0, {0, 40}, false);
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_NE(platform.BoxTexts().back().find("Text has no net information"), std::string::npos);
    EXPECT_EQ(CountIn(kSelectedBank), 0u);
    // The has-a-net hook passes the trace by; the pads' net is selected.
    SelectNetAtPoint(scope.job(), 0, {750, 0}, false);
    EXPECT_EQ(CountIn(kSelectedBank), 2u);
    // Left behind are the text, the pad at (2000, 0) and the trace that was clicked.
    EXPECT_EQ(CountIn(kUnselectedBank), 3u);
}

TEST_F(SteppedBlockTest, SelectingByNetInsideABlockIsRefused) {
    // Without a net the loose pad near the block cannot answer the net pick, which leaves the
    // elements inside the block.
    auto* pad = Board().banks[kUnselectedBank].entries[7].first->chain->records;
    static_cast<FLASH_RECORD*>(pad)->net = kNoNet;
    for (REGION* r = Entry(kUnselectedBank, 2).first->chain; r != nullptr; r = r->next) {
        if (r->kind == kStepRepeat) {
            // The pad is held in the block's contents and not in the layer's own chain, so the
            // search has to go one level down.
            for (REGION* c = r->contents->chain; c != nullptr; c = c->next) {
                if (c->kind == kFlash) {
                    static_cast<FLASH_RECORD*>(c->records)->net = 64;
                }
            }
        }
    }
    // The pad in the clicked copy does have a net, so the refusal comes from the block and not
    // from a lack of net.
    SelectNetAtPoint(scope.job(), 0, {1000, 500}, false);
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_NE(platform.BoxTexts().back().find("Cannot select inside a step and repeat block"),
              std::string::npos);
    EXPECT_EQ(CountIn(kSelectedBank), 0u);
}

// Millimetres at 1,000,000 units per mm; put back afterwards.
class CentresTest : public SelectionBoardTest {
protected:
    CentresTest() {
        // The display units are tied to a member of this fixture. The destructor unties them
        // first, before code_ goes away and before the units are set back to inches.
        BindDisplayUnits(&code_);
        SetResolutionFactor(1000);
        SetDisplayUnits(kUnitsMm);
    }
    ~CentresTest() override {
        BindDisplayUnits(nullptr);
        SetResolutionFactor(savedResolution_);
        SetDisplayUnits(kUnitsInch);
        SetMetricDatabase(savedMetric_);
    }

private:
    std::int8_t code_ = kUnitsMm;
    // Read when the members are set up, before the constructor body changes the resolution, so
    // these are the values from before the test.
    int savedResolution_ = ResolutionFactor();
    bool savedMetric_ = MetricDatabase();
};

TEST_F(CentresTest, OneLinePerSelectedElementJoinedByCrLf) {
    EXPECT_EQ(ListSelectedElementCenters(), "");
    Pad(3, {1500000, -2000000}, 1, kSelectedBank);
    Pad(4, {0, 250000}, 1, kSelectedBank);
    // Each line holds layer, x and y: 1500000 units are 1.5 mm and 250000 are 0.25. Trailing zeros
    // are dropped, and no line break follows the last line.
    EXPECT_EQ(ListSelectedElementCenters(), "3 1.5 -2\r\n4 0 0.25");
}

} // namespace

} // namespace kv::view
