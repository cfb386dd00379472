/*
 * Tests copying, moving, replicating and transferring the selection between places and layers, and
 * undoing it. Selected pads start at x = their layer number, so a pad's x still tells its source
 * after a change of layer. Copies and moves take their distance from the board's moveOffset, which
 * must be set before the call; the layer operations take a first destination layer. Results are
 * read back from the banks, the status text and the recorded macro statements.
 */
#include "../board/board_dump.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "selection_board_fixture.hpp"
#include "view/input/pivot_point.hpp"
#include "view/input/tool_clicks.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/view_mark.hpp"
#include "view/selection/selection_transfer.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace kv::view {

namespace {

class SelectionTransferTest : public SelectionBoardTest {
protected:
    // One selected pad on each layer, at x = the layer number.
    void SelectOnLayers(std::initializer_list<int> layers) {
        for (const int layer : layers) {
            Pad(layer, {layer, 0}, 1, kSelectedBank);
        }
    }
    // Each pad of banks 0 and 1 as its layer, its place and whether it is
    // selected, sorted.
    static std::vector<std::string> Pads() {
        // The lines are sorted as text, so "10 3,0" comes before "3 500,0" and a minus sign before
        // the digits. Expected lists must use that order.
        return SortedElementLines([](const DBP& dbp, POSITION position, std::uint32_t) {
            const lPOINT p = static_cast<const FLASH_RECORD&>(*dbp.element).point;
            return FormatString("%d %d,%d%s", position.layer, p.x, p.y,
                                position.bank == kSelectedBank ? " selected" : "");
        });
    }
    // Layer -> x of each selected pad, and the unselected count.
    static std::map<int, int> SelectedPads() {
        // The key is x and the value is the layer: {3, 10} is the pad from layer 3, now on layer
        // 10. Pads sharing an x would share one entry, so this suits pads with distinct x.
        std::map<int, int> pads;
        for (int layer = 1; layer <= 255; ++layer) {
            for (SUBLAYER* s = Entry(kSelectedBank, layer).first; s != nullptr; s = s->next) {
                for (REGION* r = s->chain; r != nullptr; r = r->next) {
                    for (ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                        // The cast holds only while the selected bank contains nothing but
                        // flashes.
                        pads[static_cast<FLASH_RECORD*>(e)->point.x] = layer;
                    }
                }
            }
        }
        return pads;
    }
};

// The first click marks the start; each later one copies the selection to
// the crosshair, the copies become the selection and the mark follows them,
// and the tool stays at step 1. Each copy is one undo step.
TEST_F(SelectionTransferTest, TheCopyToolPutsEachCopyAtTheClickedPoint) {
    SelectOnLayers({3});
    const std::vector<std::string> loaded = DumpBoard();
    VIEW_STATE& view = TheView();
    const VIEW_STATE saved = view;
    TOOL_STATE copy{32862, 0, 1};
    // The start is the pad's own place, so the first copy moves by (7, 7) to (10, 7). The mark
    // follows, and the second copy moves by (10, 0) to (20, 7).
    view.crosshair = {3, 0};
    RunToolClick(scope.job(), view, copy, {});
    EXPECT_EQ(copy.step, 1);
    for (const int x : {10, 20}) {
        view.crosshair = {x, 7};
        RunToolClick(scope.job(), view, copy, {});
        EXPECT_EQ(copy.step, 1);
        EXPECT_EQ(TheMark().position, (lPOINT{x, 7}));
    }
    EXPECT_EQ(Pads(), (std::vector<std::string>{"3 10,7", "3 20,7 selected", "3 3,0"}));
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(platform.StatusText(), "One element undone");
    // Undo removes the second copy but does not select the first one again.
    EXPECT_EQ(Pads(), (std::vector<std::string>{"3 10,7", "3 3,0"}));
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), loaded);
    // The base destructor puts back only the view's window, so the crosshair is put back here.
    view = saved;
}

// Copy, replicate and transfer from one layer and from two: one undo takes
// back exactly what the step added and puts back what it took, whatever
// stood on the layers before.
TEST_F(SelectionTransferTest, OneUndoTakesBackExactlyWhatTheTransferChanged) {
    // The run function performs one transfer and returns its element count; the list after it is
    // what Pads() must give.
    struct Case {
        const char* what;
        std::initializer_list<int> sources;
        std::function<int()> run;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"copy one layer",
         {3},
         [] {
             // (3, 0) + (100, 7) gives the copy at (103, 7) on the same layer.
             Board().moveOffset = {100, 7};
             return TransferSelection(kTransferCopy, 0);
         },
         {"3 103,7 selected", "3 3,0", "3 500,0", "4 500,4"}},
        {"copy two layers",
         {3, 5},
         [] {
             // Each copy stays on its source's layer: 3 - 50 = -47 on layer 3 and 5 - 50 = -45 on
             // layer 5. In the two-layer replication below, layer 3 goes to 4 and layer 5 to 5, so
             // layer 5 ends with its original and a selected replica at the same point.
             Board().moveOffset = {-50, 0};
             return TransferSelection(kTransferCopy, 0);
         },
         {"3 -47,0 selected", "3 3,0", "3 500,0", "4 500,4", "5 -45,0 selected", "5 5,0"}},
        {"replicate one layer",
         {3},
         [] { return TransferSelection(kTransferReplicate, 4); },
         {"3 3,0", "3 500,0", "4 3,0 selected", "4 500,4"}},
        {"replicate two layers",
         {3, 5},
         [] { return TransferSelection(kTransferReplicate, 4); },
         {"3 3,0", "3 500,0", "4 3,0 selected", "4 500,4", "5 5,0", "5 5,0 selected"}},
        {"replicate to each of two layers",
         {3},
         [] {
             // Both layers receive a replica, but only the last one, on layer 6, ends up selected.
             // The two replicas still form one undo step.
             SET_OF_SMALL_INTS layers;
             layers.Set(4, true);
             layers.Set(6, true);
             return ReplicateSelectionToEach(layers);
         },
         {"3 3,0", "3 500,0", "4 3,0", "4 500,4", "6 3,0 selected"}},
        {"transfer one layer",
         {3},
         [] { return TransferSelection(kTransferToLayers, 4); },
         {"3 500,0", "4 3,0 selected", "4 500,4"}},
        {"transfer two layers",
         {3, 5},
         [] { return TransferSelection(kTransferToLayers, 10); },
         {"10 3,0 selected", "11 5,0 selected", "3 500,0", "4 500,4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearBankNoUndo(kSelectedBank);
        ClearBankNoUndo(kUnselectedBank);
        // The history must start empty, or the HasUndo check at the end could not show that the
        // transfer was a single step.
        ClearUndo();
        // Unselected pads on the source layer and on a destination stay.
        Pad(3, {500, 0});
        // x = 500 keeps these pads clear of the places the transfers reach.
        Pad(4, {500, 4});
        SelectOnLayers(c.sources);
        const std::vector<std::string> before = DumpBoard();
        EXPECT_GT(c.run(), 0);
        EXPECT_EQ(Pads(), c.after);
        ASSERT_TRUE(UndoLastStep());
        EXPECT_EQ(DumpBoard(), before);
        EXPECT_FALSE(HasUndo());
    }
}

// Sources are packed without gaps: 3 goes to 10 and 5 to 11, not 12. A transfer leaves no
// originals behind and records one statement.
TEST_F(SelectionTransferTest, TransferredLayersLandFromTheArgumentOn) {
    SelectOnLayers({3, 5});
    EXPECT_EQ(TransferSelection(kTransferToLayers, 10), 2);
    EXPECT_EQ(SelectedPads(), (std::map<int, int>{{3, 10}, {5, 11}}));
    EXPECT_EQ(CountIn(kUnselectedBank), 0u);
    EXPECT_EQ(CountIn(kNewUnselectedBank) + CountIn(kNewSelectedBank), 0u);
    EXPECT_EQ(platform.StatusText(), "2 elements transferred");
    EXPECT_EQ(statements.codes, (std::vector<int>{kMacroTransferSelection}));
}

// Layer 4 is already the first destination, so its pad stays without using up a number, and layer
// 6 lands on 4 as well.
TEST_F(SelectionTransferTest, ASourceOnItsDestinationStaysAndTakesNoNumber) {
    SelectOnLayers({4, 6});
    TransferSelection(kTransferToLayers, 4);
    EXPECT_EQ(SelectedPads(), (std::map<int, int>{{4, 4}, {6, 4}}));
    EXPECT_TRUE(NoEmptyNodes());
}

// From 254 on, layer 250 would go to 254, 251 to 255 and 252 to 256, which is past the end. The
// whole transfer is refused, including the layers that would fit.
TEST_F(SelectionTransferTest, ADestinationPastTheLastLayerChangesNothing) {
    SelectOnLayers({250, 251, 252, 253, 254, 255});
    const auto before = SelectedPads();
    EXPECT_EQ(TransferSelection(kTransferToLayers, 254), 0);
    EXPECT_EQ(LastErrorNumber(), 98);
    // Stops the test before back() is called on an empty list.
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_NE(platform.BoxTexts().back().find("Invalid layer number: 256"), std::string::npos);
    EXPECT_EQ(SelectedPads(), before);
    EXPECT_EQ(CountIn(kNewUnselectedBank) + CountIn(kNewSelectedBank), 0u);
    // Replication checks the same way.
    EXPECT_EQ(TransferSelection(kTransferReplicate, 251), 0);
    EXPECT_EQ(SelectedPads(), before);
    EXPECT_EQ(CountIn(kUnselectedBank), 0u);
}

// The originals lose their selection at each step: replication leaves 2 unselected, and copying
// the replicas makes that 4, with 2 new pads selected.
TEST_F(SelectionTransferTest, CopiesAndReplicasBecomeTheSelection) {
    SelectOnLayers({2, 7});
    EXPECT_EQ(TransferSelection(kTransferReplicate, 20), 2);
    EXPECT_EQ(SelectedPads(), (std::map<int, int>{{2, 20}, {7, 21}}));
    EXPECT_EQ(CountIn(kUnselectedBank), 2u);
    EXPECT_EQ(TransferSelection(kTransferCopy, 0), 2);
    EXPECT_EQ(CountIn(kSelectedBank), 2u);
    EXPECT_EQ(CountIn(kUnselectedBank), 4u);
    EXPECT_EQ(platform.StatusText(), "2 elements copied");
}

TEST_F(SelectionTransferTest, WithNothingSelectedNothingChanges) {
    Pad(1, {0, 0});
    EXPECT_EQ(TransferSelection(kTransferCopy, 0), 0);
    EXPECT_EQ(platform.StatusText(), "No elements copied");
    EXPECT_EQ(TransferSelection(kTransferCentre, 0), 0);
    // Both statements are recorded even though the calls change nothing.
    EXPECT_EQ(statements.codes,
              (std::vector<int>{kMacroCopyOrMoveSelection, kMacroCentreSelectionInFrame}));
    EXPECT_EQ(CountIn(kUnselectedBank), 1u);
    EXPECT_EQ(CountIn(kSelectedBank), 0u);
}

TEST_F(SelectionTransferTest, AMoveTranslatesTheSelectionByTheVector) {
    SelectOnLayers({3});
    Board().moveOffset = {100, -50};
    EXPECT_EQ(TransferSelection(kTransferMove, 0), 1);
    EXPECT_EQ(SelectedPads(), (std::map<int, int>{{103, 3}}));
    // The region's box must move along with its records; (3, 0) + (100, -50) gives (103, -50).
    EXPECT_EQ(Entry(kSelectedBank, 3).first->chain->box, (lRECT{103, -50, 103, -50}));
}

TEST_F(SelectionTransferTest, ThePivotIsTheSelectionsCentreUnlessTheCursorIsAsked) {
    TheView().crosshair = {7, 9};
    // With nothing selected, the crosshair is the pivot even though the cursor was not asked for.
    EXPECT_EQ(PivotPoint(TheView(), false), (lPOINT{7, 9}));
    Pad(3, {100, 10}, 1, kSelectedBank);
    Pad(4, {301, 50}, 1, kSelectedBank);
    // The centre covers both layers: x is (100 + 301) / 2 = 200 after rounding down, y is (10 +
    // 50) / 2 = 30.
    EXPECT_EQ(PivotPoint(TheView(), false), (lPOINT{200, 30}));
    EXPECT_EQ(PivotPoint(TheView(), true), (lPOINT{7, 9}));
}

} // namespace

} // namespace kv::view
