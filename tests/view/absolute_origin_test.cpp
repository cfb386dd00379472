#include "automation/script_coordinates.hpp"
#include "board/edit/undo.hpp"
#include "script/automation/dispatch_object.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_members.hpp"
#include "selection_board_fixture.hpp"
#include "units_fixture.hpp"
#include "view/input/absolute_origin.hpp"
#include "view/input/absolute_origin_member.hpp"
#include "view/input/tool_clicks.hpp"
#include "view/input/tool_state.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/overlays/view_mark.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace kv::view {

namespace {

constexpr std::uint32_t kOriginTool = 33215;

// A pad on layer 3 and a selected one on layer 7; the view a small window
// about the origin, the mark and the frame placed.
class AbsoluteOriginTest : public SelectionBoardTest {
protected:
    AbsoluteOriginTest() {
        InstallAbsoluteOriginUndo();
        Pad(3, {10, 0});
        Pad(7, {20, 0}, 1, kSelectedBank);
        VIEW_STATE& view = TheView();
        view.visibleWindow = {-1000, -1000, 1000, 1000};
        view.centre = {0, 0};
        TheMark().position = {5, 5};
        TheFrame().rect = {0, 0, 40, 30};
    }
    ~AbsoluteOriginTest() override {
        TheView() = saved_;
        TheMark() = VIEW_MARK{};
        TheFrame() = VIEW_FRAME{};
        Tools() = {};
        ClearUndo();
    }

    static lPOINT PadAt(std::uint32_t bank, int layer) {
        return static_cast<FLASH_RECORD*>(Entry(bank, layer).first->chain->records)->point;
    }
    void ClickTool() {
        Tools().current = {kOriginTool, 0, 1};
        RunToolClick(scope.job(), TheView(), Tools().current, {});
    }

private:
    VIEW_STATE saved_ = TheView();
};

// The crosshair becomes (0, 0) and everything moves with it; set again at
// the same crosshair nothing moves; the undo puts the first move back.
TEST_F(AbsoluteOriginTest, TheCrosshairBecomesTheOriginOnceAndTheUndoPutsItBack) {
    VIEW_STATE& view = TheView();
    view.crosshair = {100, 50};
    ClickTool();
    EXPECT_EQ(Tools().current.command, kNoTool);
    EXPECT_EQ(PadAt(kUnselectedBank, 3), (lPOINT{-90, -50}));
    EXPECT_EQ(PadAt(kSelectedBank, 7), (lPOINT{-80, -50}));
    EXPECT_EQ(view.crosshair, (lPOINT{0, 0}));
    EXPECT_EQ(TheMark().position, (lPOINT{-95, -45}));
    EXPECT_EQ(TheFrame().rect, (lRECT{-100, -50, -60, -20}));
    EXPECT_EQ(view.visibleWindow, (lRECT{-1100, -1050, 900, 950}));
    EXPECT_EQ(view.centre, (lPOINT{-100, -50}));
    ASSERT_EQ(platform.BoxTexts().size(), 1u);
    EXPECT_EQ(
        platform.BoxTexts()[0].rfind("Absolute origin set at crosshair location\nOrigin has been "
                                     "displaced by (",
                                     0),
        0u);
    ASSERT_EQ(statements.codes.size(), 1u);
    EXPECT_EQ(statements.codes[0], 112);

    ClickTool();
    EXPECT_EQ(PadAt(kUnselectedBank, 3), (lPOINT{-90, -50}));
    EXPECT_EQ(view.crosshair, (lPOINT{0, 0}));

    ASSERT_TRUE(UndoLastStep());
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(PadAt(kUnselectedBank, 3), (lPOINT{10, 0}));
    EXPECT_EQ(PadAt(kSelectedBank, 7), (lPOINT{20, 0}));
    EXPECT_EQ(view.crosshair, (lPOINT{100, 50}));
    EXPECT_EQ(view.centre, (lPOINT{0, 0}));
}

// Moving the view's window past the coordinate range is refused with a beep
// before anything moves or is recorded.
TEST_F(AbsoluteOriginTest, AnOriginThatWouldPushTheViewPastTheRangeIsRefused) {
    VIEW_STATE& view = TheView();
    view.visibleWindow = {-999999995, -1000, 1000, 1000};
    view.crosshair = {10, 0};
    const std::size_t beeps = platform.boxes.beeps.size();
    EXPECT_FALSE(SetAbsoluteOrigin(view, view.crosshair, OriginMode::Tool));
    EXPECT_EQ(platform.boxes.beeps.size(), beeps + 1);
    EXPECT_EQ(PadAt(kUnselectedBank, 3), (lPOINT{10, 0}));
    EXPECT_EQ(view.crosshair, (lPOINT{10, 0}));
    EXPECT_TRUE(statements.codes.empty());
    EXPECT_FALSE(HasUndo());
    EXPECT_TRUE(platform.BoxTexts().empty());
}

// The script's method moves the origin to its point in the display units,
// recorded with an undo step and without a box; a point past the range does
// nothing.
TEST_F(AbsoluteOriginTest, TheScriptsMethodMovesTheOriginToItsPoint) {
    DisplayUnitsScope units(kUnitsMil, 1000);
    DispatchTable table(ScriptServerMembers(), {});
    BindAbsoluteOriginMember(table);
    ScriptObjectFields object;
    const int id = *table.IdOfName("SetAbsoluteOrigin");
    const std::optional<lPOINT> point = UserXYToPoint(0.01, 0);
    ASSERT_TRUE(point);
    table.Invoke(object, id, kDispatchMethod,
                 std::vector<ScriptVariant>{ScriptVariant(0.01), ScriptVariant(0.0)});
    EXPECT_EQ(PadAt(kUnselectedBank, 3), (lPOINT{10 - point->x, 0}));
    EXPECT_EQ(statements.codes, (std::vector<int>{112}));
    EXPECT_TRUE(HasUndo());
    EXPECT_TRUE(platform.BoxTexts().empty());

    table.Invoke(object, id, kDispatchMethod,
                 std::vector<ScriptVariant>{ScriptVariant(1e12), ScriptVariant(0.0)});
    EXPECT_EQ(PadAt(kUnselectedBank, 3), (lPOINT{10 - point->x, 0}));
}

} // namespace
} // namespace kv::view
