#include "board/edit/undo.hpp"
#include "edit/layer_moves.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "selection_board_fixture.hpp"
#include "view/input/tool_clicks.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/view_mark.hpp"

#include <gtest/gtest.h>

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

} // namespace
} // namespace kv::view
