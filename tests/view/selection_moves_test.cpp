/*
 * Tests how elements pass between the unselected and the selected bank. SelectMatchingElements
 * takes a mode (0 replaces the selection, 1 adds to it, -1 removes from it), a filter for whole
 * regions and one for single elements, and returns how many matched. The tests then look at the
 * bank counts, the region boxes, the status text and the redraw state.
 */
#include "board/edit/work_banks.hpp"
#include "selection_board_fixture.hpp"
#include "view/selection/selection_moves.hpp"

#include <gtest/gtest.h>

namespace kv::view {

namespace {

const REGION_FILTER kAnyRegion = [](const REGION*) { return true; };
const ELEMENT_FILTER kAnyElement = [](const DBP&) { return true; };
const ELEMENT_FILTER kNoElement = [](const DBP&) { return false; };

using SelectionMovesTest = SelectionBoardTest;

// The pad selected before goes back to the unselected bank, so both pads end there although the
// pass returns 0.
TEST_F(SelectionMovesTest, AReplacingPassThatAcceptsNothingLeavesAnEmptySelection) {
    Pad(3, {0, 0});
    Pad(3, {10, 0}, 1, kSelectedBank);
    EXPECT_EQ(SelectMatchingElements(0, kAnyRegion, kNoElement), 0);
    EXPECT_EQ(CountIn(kSelectedBank), 0u);
    EXPECT_EQ(CountIn(kUnselectedBank), 2u);
    EXPECT_EQ(platform.StatusText(), "No elements selected");
}

TEST_F(SelectionMovesTest, RecordsMoveInPlaceAndEmptiedNodesAreFreedInEveryBank) {
    const DBP first = Pad(3, {0, 0});
    Pad(3, {50, 0});
    Trace(4, {0, 0}, {100, 0}, 3);
    // Comparing record addresses works because a move relinks the record and does not copy it.
    const ELEMENT_FILTER onlyFirst = [&](const DBP& e) { return e.element == first.element; };
    EXPECT_EQ(SelectMatchingElements(1, kAnyRegion, onlyFirst), 1);
    // The record itself moved; the source REGION keeps the other, boxed anew.
    REGION* selected = Entry(kSelectedBank, 3).first->chain;
    EXPECT_EQ(selected->records, first.element);
    // A flash is boxed by its point alone, so a region with one flash has a box of zero size.
    EXPECT_EQ(selected->box, (lRECT{0, 0, 0, 0}));
    EXPECT_EQ(Entry(kUnselectedBank, 3).first->chain->box, (lRECT{50, 0, 50, 0}));
    // The one selected element's D-code follows.
    EXPECT_EQ(platform.StatusText().rfind("One element added to selection, ", 0), 0u);
    // Everything else: layer 3's REGION and sub-layer empty out and go.
    EXPECT_EQ(SelectMatchingElements(1, kAnyRegion, kAnyElement), 2);
    EXPECT_EQ(Entry(kUnselectedBank, 3).count, 0u);
    EXPECT_EQ(Entry(kUnselectedBank, 4).count, 0u);
    // 0 means that no layer of the bank is in use.
    EXPECT_EQ(Board().banks[kUnselectedBank].highestUsedLayer, 0);
    // The trace keeps its sub-layer number, 3, in the new bank.
    EXPECT_EQ(FindSublayer(Entry(kSelectedBank, 4), 3)->chain->kind, kStraight);
    // The two work banks must be empty again once a pass is over.
    EXPECT_EQ(CountIn(kNewUnselectedBank) + CountIn(kNewSelectedBank), 0u);
    EXPECT_TRUE(NoEmptyNodes());
    EXPECT_EQ(CountIn(kSelectedBank), 3u);
}

// Two elements move but the view is asked to redraw once, so the request belongs to the pass and
// not to the element.
TEST_F(SelectionMovesTest, RemovingTakesFromTheSelectedBankAndAsksForOneRedraw) {
    Pad(2, {0, 0}, 1, kSelectedBank);
    Pad(2, {5, 5}, 1, kSelectedBank);
    EXPECT_EQ(SelectMatchingElements(-1, kAnyRegion, kAnyElement), 2);
    EXPECT_EQ(CountIn(kUnselectedBank), 2u);
    EXPECT_TRUE(TheView().viewChanged);
    EXPECT_EQ(redraws.redraws, 1);
    EXPECT_EQ(platform.StatusText(), "2 elements removed from selection");
}

TEST_F(SelectionMovesTest, ADeselectionThatMergesNothingLeavesTheViewChangedFlagAlone) {
    Pad(2, {0, 0});
    // With nothing pending, a commit merges 0 elements and must not mark the view as changed; the
    // same holds for a removal from an empty selection.
    EXPECT_EQ(CommitPendingSelection(false), 0);
    EXPECT_FALSE(TheView().viewChanged);
    EXPECT_EQ(SelectMatchingElements(-1, kAnyRegion, kAnyElement), 0);
    EXPECT_FALSE(TheView().viewChanged);
    EXPECT_EQ(redraws.redraws, 0);
}

TEST_F(SelectionMovesTest, TheRegionFilterSkipsWholeRegions) {
    Pad(6, {0, 0});
    OpenRegion({kUnselectedBank, 6, 1}, kFlash, d11);
    AddFlashElement({1, 1});
    // The element filter accepts everything, so only the region filter keeps the D10 pad out.
    const REGION_FILTER onlyD11 = [&](const REGION* r) { return r->dcode == d11; };
    EXPECT_EQ(SelectMatchingElements(0, onlyD11, kAnyElement), 1);
    EXPECT_EQ(Entry(kSelectedBank, 6).first->chain->dcode, d11);
    EXPECT_TRUE(NoEmptyNodes());
}

} // namespace

} // namespace kv::view
