#include "app/menus/command_ids.hpp"
#include "edit/edit_overlay.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/navigation/view_state.hpp"
#include "view/ui/view_window.hpp"

#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>
#include <vector>

namespace kv {
namespace {

class CursorCoordinateCommandsTest : public ShellTest {
protected:
    CursorCoordinateCommandsTest() {
        EXPECT_TRUE(Start());
        Frame().activateWindow();
        EXPECT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    }
    ~CursorCoordinateCommandsTest() override {
        TheEditOverlay().SetPolarDisplay(false, {});
        TheEditOverlay().SetRelativeInUse(false);
        view::TheView().crosshair = {};
    }

    // Ctrl+Space in the view opens its menu; the key chooses an item.
    void ChooseFromViewMenu(Qt::Key key) {
        UserSteps steps;
        AddViewContextMenuSteps(steps, [key](QMenu& menu) { PressKey(menu, key); });
        ASSERT_EQ(steps.Run(), "");
        RunQueuedEvents();
    }
};

// View ▸ Coordinates Origin's "Relative Origin" shows the coordinates
// relative to the relative origin, and "Set Relative Origin" sets it at the
// crosshair, as Shift+R in the view does.
TEST_F(CursorCoordinateCommandsTest, TheRelativeOriginIsSetFromItsMenuItemAndShiftR) {
    Choose(kCmdRelativeOrigin);
    EXPECT_TRUE(TheEditOverlay().RelativeOriginInUse());

    view::TheView().crosshair = {1200, -3400};
    Choose(kCmdSetRelativeOrigin);
    EXPECT_EQ(TheEditOverlay().RelativeOrigin(), (lPOINT{1200, -3400}));
    EXPECT_EQ(Pane(1), "Relative Origin set to " + FormatPointInUnits(1200, -3400, ", ", false));

    view::TheView().crosshair = {500, 600};
    Frame().View().setFocus();
    ASSERT_TRUE(RunEventsUntil([&] { return Frame().View().hasFocus(); }));
    QTest::keyClick(Frame().windowHandle(), Qt::Key_R, Qt::ShiftModifier);
    RunQueuedEvents();
    EXPECT_EQ(TheEditOverlay().RelativeOrigin(), (lPOINT{500, 600}));
}

// The view's menu offers the polar read-out while it is off and the X,Y
// one while it is on.
TEST_F(CursorCoordinateCommandsTest, TheViewMenuSwitchesBetweenPolarAndXYReadOuts) {
    ChooseFromViewMenu(Qt::Key_P);
    EXPECT_NE(TheEditOverlay().Flags() & kOverlayPolar, 0);
    ChooseFromViewMenu(Qt::Key_X);
    EXPECT_EQ(TheEditOverlay().Flags() & kOverlayPolar, 0);
}

} // namespace
} // namespace kv
