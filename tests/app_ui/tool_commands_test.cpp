#include "app/document/open_document.hpp"
#include "app/menus/command_ids.hpp"
#include "app/menus/string_table.hpp"
#include "board/layers/blankouts.hpp"
#include "sample_skip.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/input/recent_commands.hpp"
#include "view/input/tool_looks.hpp"
#include "view/input/tool_state.hpp"
#include "view/navigation/view_options.hpp"
#include "view/ui/view_window.hpp"

#include <QMenuBar>
#include <gtest/gtest.h>
#include <vector>

namespace kv {
namespace {

class ToolCommandsTest : public ShellTest {
protected:
    ToolCommandsTest() {
        EXPECT_TRUE(Start());
        Frame().activateWindow();
        EXPECT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    }
    ~ToolCommandsTest() override {
        view::Tools() = {};
        view::SetCrosshairFollowsMouseOption(false);
        DeleteAllBlankouts();
    }

    void Load() {
        const QSize wanted(800, 600);
        view::CZorb7View& shownView = Frame().View();
        for (int i = 0; i < 4 && shownView.viewport()->size() != wanted; ++i) {
            Frame().resize(Frame().size() + wanted - shownView.viewport()->size());
            RunQueuedEvents();
        }
        ASSERT_TRUE(OpenDocumentFile(SampleBoardPath("kicad-older")));
        shownView.viewport()->repaint();
    }

    // A view pixel in the main window.
    QPoint At(int x, int y) { return Frame().View().viewport()->mapTo(&Frame(), QPoint(x, y)); }

    void Choose(int id) {
        const std::vector<QAction*> path =
            MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(id));
        ASSERT_FALSE(path.empty()) << id;
        UserSteps steps;
        AddMenuChoiceSteps(steps, *Frame().menuBar(), path);
        ASSERT_EQ(steps.Run(), "") << id;
        RunQueuedEvents();
    }
};

// Chosen from the menu the tool starts with its pointer and prompt and the
// view takes the keyboard; chosen again it ends and the idle text is back.
TEST_F(ToolCommandsTest, AToolFromItsMenuItemShowsItsCursorAndPromptUntilChosenAgain) {
    Choose(kCmdInsertBlankout);
    EXPECT_EQ(view::Tools().current.command, static_cast<std::uint32_t>(kCmdInsertBlankout));
    EXPECT_EQ(Frame().View().ToolCursorId(), 283);
    EXPECT_EQ(Pane(0), "Insert a new blankout (use Tab if inserting from keyboard)");
    EXPECT_TRUE(Frame().View().hasFocus());
    EXPECT_TRUE(view::IsRecentCommand(kCmdInsertBlankout));

    Choose(kCmdInsertBlankout);
    EXPECT_EQ(view::Tools().current.command, view::kNoTool);
    EXPECT_EQ(Frame().View().ToolCursorId(), 0);
    EXPECT_EQ(Pane(0), PromptText(kStrIdleMessage));
}

// Insert by a dragged frame adds that box; Delete clicked at its centre
// takes it away again.
TEST_F(ToolCommandsTest, BlankoutsGoInByAFrameAndOutByAClickAtTheirCentre) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    view::SetCrosshairFollowsMouseOption(true);
    QWindow* window = Frame().windowHandle();
    Choose(kCmdInsertBlankout);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, At(300, 200));
    QTest::mouseMove(window, At(360, 240));
    QTest::mouseMove(window, At(400, 300));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, At(400, 300));
    const view::VIEW_STATE& shown = view::TheView();
    const lPOINT low = view::PixelToUnits(shown, 300, 300);
    const lPOINT high = view::PixelToUnits(shown, 400, 200);
    ASSERT_EQ(Blankouts().rects.size(), 1U);
    EXPECT_EQ(Blankouts().rects.front(), (lRECT{low.x, low.y, high.x, high.y}));
    EXPECT_EQ(view::Tools().current.command, static_cast<std::uint32_t>(kCmdInsertBlankout));

    // A frame under 1.5 mm of screen is a click, which wants a frame.
    const std::size_t shownBoxes = boxes.size();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, At(500, 400));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, At(502, 402));
    EXPECT_EQ(Blankouts().rects.size(), 1U);
    ASSERT_EQ(boxes.size(), shownBoxes + 1);
    EXPECT_NE(boxes.back().find("A frame is needed for this operations"), std::string::npos)
        << boxes.back();

    Choose(kCmdDeleteBlankout);
    QTest::mouseMove(window, At(350, 250));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, At(350, 250));
    EXPECT_TRUE(Blankouts().rects.empty());
}

// Every tool but a script's wait for a point is a command of the main
// window that toggles it.
TEST_F(ToolCommandsTest, EveryToolCommandTogglesItsTool) {
    for (const std::uint32_t id : view::ToolCommandIds()) {
        const int command = static_cast<int>(id);
        if (id == view::kToolWaitForPoint) {
            EXPECT_FALSE(Frame().Commands().Run(command));
            continue;
        }
        ASSERT_TRUE(Frame().Commands().Run(command)) << id;
        EXPECT_EQ(view::Tools().current.command, id);
        EXPECT_EQ(Frame().View().ToolCursorId(),
                  view::LookupToolLook(id, view::TOOL_LOOK_CONTEXT{}).cursor)
            << id;
        ASSERT_TRUE(Frame().Commands().Run(command)) << id;
        EXPECT_EQ(view::Tools().current.command, view::kNoTool) << id;
    }
}

} // namespace
} // namespace kv
