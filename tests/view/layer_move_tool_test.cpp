#include "board/edit/undo.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "edit/edit_overlay.hpp"
#include "edit/layer_moves.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "selection_board_fixture.hpp"
#include "view/input/layer_set_move.hpp"
#include "view/input/tool_clicks.hpp"
#include "view/input/tool_setups.hpp"
#include "view/input/tool_state.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/view_mark.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

namespace kv::view {

namespace {

constexpr std::uint32_t kMoveActiveLayers = 32840;

// Layer 3 current (not all layers), a pad in each bank of layer 3 and one
// on layer 4, the view a small window about the origin.
class LayerMoveToolTest : public SelectionBoardTest {
protected:
    LayerMoveToolTest() {
        InstallLayerMoveUndo();
        SetAllLayersMode(false);
        SetCurrentLayer(3);
        Pad(3, {10, 0});
        Pad(3, {20, 0}, 1, kSelectedBank);
        Pad(4, {30, 0});
        VIEW_STATE& view = TheView();
        view.visibleWindow = {-1000, -1000, 1000, 1000};
        view.centre = {0, 0};
    }
    ~LayerMoveToolTest() override {
        TheView() = saved_;
        TheMark() = VIEW_MARK{};
        ClearUndo();
    }

    static lPOINT PadAt(std::uint32_t bank, int layer) {
        return static_cast<FLASH_RECORD*>(Entry(bank, layer).first->chain->records)->point;
    }
    // Two clicks: the mark at from, the move at to.
    TOOL_STATE MoveFromTo(lPOINT from, lPOINT to) {
        TOOL_STATE tool{kMoveActiveLayers, 0, 1};
        TheView().crosshair = from;
        RunToolClick(scope.job(), TheView(), tool, {});
        EXPECT_EQ(tool.step, 1);
        TheView().crosshair = to;
        RunToolClick(scope.job(), TheView(), tool, {});
        return tool;
    }
    // The pads of the layer in the unselected bank, left to right.
    static std::vector<std::int32_t> PadXs(int layer) {
        std::vector<std::int32_t> xs;
        for (SUBLAYER* s = Entry(kUnselectedBank, layer).first; s != nullptr; s = s->next) {
            for (REGION* r = s->chain; r != nullptr; r = r->next) {
                for (ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                    xs.push_back(static_cast<FLASH_RECORD*>(e)->point.x);
                }
            }
        }
        std::sort(xs.begin(), xs.end());
        return xs;
    }
    bool NothingMoved() {
        return PadAt(kUnselectedBank, 3) == lPOINT{10, 0} &&
               PadAt(kSelectedBank, 3) == lPOINT{20, 0} &&
               PadAt(kUnselectedBank, 4) == lPOINT{30, 0};
    }

private:
    VIEW_STATE saved_ = TheView();
};

// Both banks of the active layer move by the mark's vector, the tool goes
// back to step 0, the statement is recorded and the undo moves them back.
TEST_F(LayerMoveToolTest, TheActiveLayersMoveByTheMarksVectorAndUndoMovesThemBack) {
    EXPECT_EQ(MoveFromTo({5, 5}, {105, 55}).step, 0);
    EXPECT_EQ(PadAt(kUnselectedBank, 3), (lPOINT{110, 50}));
    EXPECT_EQ(PadAt(kSelectedBank, 3), (lPOINT{120, 50}));
    EXPECT_EQ(PadAt(kUnselectedBank, 4), (lPOINT{30, 0}));
    ASSERT_EQ(statements.codes.size(), 1u);
    EXPECT_EQ(statements.codes[0], 128);
    EXPECT_EQ(platform.StatusText().rfind("Layer 3 moved by (", 0), 0u) << platform.StatusText();
    ASSERT_TRUE(UndoLastStep());
    EXPECT_TRUE(NothingMoved());
}

// A zero vector is error 86; a vector taking the crosshair past the
// coordinate range is refused with a beep; neither moves anything.
TEST_F(LayerMoveToolTest, AZeroOrOutOfRangeVectorMovesNothing) {
    EXPECT_EQ(MoveFromTo({5, 5}, {5, 5}).step, 0);
    EXPECT_EQ(LastErrorNumber(), 86);
    EXPECT_TRUE(NothingMoved());

    SetLastErrorNumber(kErrNone);
    const std::size_t beeps = platform.boxes.beeps.size();
    EXPECT_EQ(MoveFromTo({-999999000, 0}, {999999000, 0}).step, 0);
    EXPECT_EQ(platform.boxes.beeps.size(), beeps + 1);
    EXPECT_EQ(LastErrorNumber(), kErrNone);
    EXPECT_TRUE(NothingMoved());
    EXPECT_TRUE(statements.codes.empty());
}

// Layers that hold no element are not reported; one moved layer names
// itself, several are counted with the vector, none says so and is false.
TEST_F(LayerMoveToolTest, TheReportNamesOneLayerCountsSeveralAndRefusesNone) {
    SET_OF_SMALL_INTS both;
    both.Set(3, true);
    both.Set(4, true);
    both.Set(9, true);
    EXPECT_TRUE(MoveLayersBy({1, 2}, both));
    EXPECT_EQ(platform.StatusText().rfind("2 layers moved by (", 0), 0u) << platform.StatusText();
    EXPECT_EQ(PadAt(kUnselectedBank, 4), (lPOINT{31, 2}));
    SET_OF_SMALL_INTS empty;
    empty.Set(9, true);
    EXPECT_FALSE(MoveLayersBy({1, 2}, empty));
    EXPECT_EQ(platform.StatusText().rfind("No layers moved", 0), 0u) << platform.StatusText();
    ASSERT_TRUE(UndoLastStep());
    EXPECT_TRUE(NothingMoved());
}

// Started for one layer (the Layers list's 33331) the tool becomes the
// layer-set move: its two clicks move that layer alone, recorded with the
// set and the vector.
TEST_F(LayerMoveToolTest, TheOneLayerToolMovesItsLayerByTheMarksVector) {
    Tools().current = {kToolMoveOneLayer, 0, 1};
    RunToolSetUp(scope.job(), kToolMoveOneLayer, 4, {});
    EXPECT_EQ(Tools().current.command, kToolMoveLayerSet);
    EXPECT_EQ(platform.StatusText(), "Moving " + GetLayerName(4));
    TOOL_STATE& tool = Tools().current;
    TheView().crosshair = {0, 0};
    RunToolClick(scope.job(), TheView(), tool, {});
    TheView().crosshair = {7, 9};
    RunToolClick(scope.job(), TheView(), tool, {});
    EXPECT_EQ(tool.step, 0);
    EXPECT_EQ(PadAt(kUnselectedBank, 4), (lPOINT{37, 9}));
    EXPECT_EQ(PadAt(kUnselectedBank, 3), (lPOINT{10, 0}));
    EXPECT_EQ(statements.codes, (std::vector<int>{131}));

    // A vector taking the crosshair past the coordinate range is refused.
    const std::size_t beeps = platform.boxes.beeps.size();
    TheView().crosshair = {-999999000, 0};
    RunToolClick(scope.job(), TheView(), tool, {});
    TheView().crosshair = {999999000, 0};
    RunToolClick(scope.job(), TheView(), tool, {});
    EXPECT_EQ(platform.boxes.beeps.size(), beeps + 1);
    EXPECT_EQ(PadAt(kUnselectedBank, 4), (lPOINT{37, 9}));
    EXPECT_EQ(statements.codes.size(), 1u);
    LeaveToolWork(kToolMoveLayerSet);
    EXPECT_FALSE(MoveLayerSet());
    Tools() = {};
}

// The chosen layers keep only those shown that hold data; none chosen, a
// cancelled pick, or a click without a set ends the tool with its message.
TEST_F(LayerMoveToolTest, ThePickedLayersMustHoldDataOrTheToolEnds) {
    const std::vector<std::pair<std::optional<SET_OF_SMALL_INTS>, std::size_t>> cases = {
        {std::nullopt, 0}, {SET_OF_SMALL_INTS{}, 1}};
    for (const auto& [answer, boxes] : cases) {
        Tools().current = {kToolMoveLayerSet, 0, 1};
        TOOL_SETUP_DIALOGS dialogs;
        dialogs.chooseLayers = [&answer](const SET_OF_SMALL_INTS& offered) {
            EXPECT_EQ(offered.ToVector(), (std::vector<int>{3, 4}));
            return answer;
        };
        const std::size_t before = platform.BoxTexts().size();
        RunToolSetUp(scope.job(), kToolMoveLayerSet, 0, dialogs);
        EXPECT_EQ(Tools().current.command, kNoTool);
        EXPECT_EQ(platform.BoxTexts().size(), before + boxes);
    }
    EXPECT_EQ(platform.BoxTexts().back(), "You did not choose any layers");

    TOOL_SETUP_DIALOGS dialogs;
    dialogs.chooseLayers = [](const SET_OF_SMALL_INTS&) {
        return std::optional<SET_OF_SMALL_INTS>(
            SET_OF_SMALL_INTS({[](int layer) { return layer == 3 || layer == 9; }}));
    };
    Tools().current = {kToolMoveLayerSet, 0, 1};
    RunToolSetUp(scope.job(), kToolMoveLayerSet, 0, dialogs);
    ASSERT_TRUE(MoveLayerSet());
    EXPECT_EQ(MoveLayerSet()->ToVector(), (std::vector<int>{3}));
    MoveLayerSet().reset();
    Tools().current.step = 1;
    RunToolClick(scope.job(), TheView(), Tools().current, {});
    EXPECT_EQ(platform.BoxTexts().back(), "There are no layers to move");
    EXPECT_EQ(Tools().current.command, kNoTool);
    EXPECT_TRUE(NothingMoved());
}

// The pad picked first is highlighted while the tool waits for the second;
// then its layer alone moves by the vector to the pad picked second, on
// another layer, and the selection is cleared.
TEST_F(LayerMoveToolTest, PickingAnElementThenAnotherMovesTheFirstOnesLayer) {
    SetAllLayersMode(true);
    TOOL_STATE tool{kToolMoveLayerByPick, 0, 1};
    TheView().crosshair = {10, 0};
    RunToolClick(scope.job(), TheView(), tool, {});
    EXPECT_EQ(tool.step, 1);
    EXPECT_EQ(platform.StatusText(), "Preparing to move layer 3");
    EXPECT_TRUE(TheEditOverlay().HasHighlight());
    TheView().crosshair = {31, 1};
    RunToolClick(scope.job(), TheView(), tool, {});
    SetAllLayersMode(false);
    EXPECT_EQ(tool.step, 0);
    EXPECT_FALSE(TheEditOverlay().HasHighlight());
    EXPECT_EQ(CountIn(kSelectedBank), 0u);
    EXPECT_EQ(PadXs(3), (std::vector<std::int32_t>{30, 40}));
    EXPECT_EQ(PadXs(4), (std::vector<std::int32_t>{30}));
    EXPECT_EQ(statements.codes, (std::vector<int>{131}));
}

} // namespace
} // namespace kv::view
