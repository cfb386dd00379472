#include "app/document/open_document.hpp"
#include "app/menus/command_ids.hpp"
#include "app/menus/string_table.hpp"
#include "board/layers/blankouts.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "edit/edit_overlay.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "sample_skip.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/input/recent_commands.hpp"
#include "view/input/tool_looks.hpp"
#include "view/input/tool_state.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_state.hpp"
#include "view/ui/view_window.hpp"

#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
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
        TheEditOverlay().SetMeasureFromEdges(false);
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

// The pads of the first layer named F.Cu whose pixels lie 40 pixels or more
// inside the view.
std::vector<lPOINT> TopCopperPadsInView() {
    int layer = 1;
    while (layer <= 255 && GetLayerName(layer).find("F.Cu") == std::string::npos) {
        ++layer;
    }
    std::vector<lPOINT> pads;
    if (layer > 255) {
        return pads;
    }
    const view::VIEW_STATE& shown = view::TheView();
    const LAYER_ENTRY& entry =
        Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
    for (const SUBLAYER* sub = entry.first; sub != nullptr; sub = sub->next) {
        for (const REGION* region = sub->chain; region != nullptr; region = region->next) {
            if (region->kind != kFlash) {
                continue;
            }
            for (const ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                const lPOINT p = static_cast<const FLASH_RECORD*>(r)->point;
                const lPOINT pixel = view::UnitsToPixel(shown, p.x, p.y);
                if (pixel.x >= 40 && pixel.y >= 40 && pixel.x <= shown.maxPixel.x - 40 &&
                    pixel.y <= shown.maxPixel.y - 40) {
                    pads.push_back(p);
                }
            }
        }
    }
    return pads;
}

// Started from its menu item the measuring tool shows its pointer and
// prompt; a click on one pad and one on another show their distance; Esc
// ends it and takes the measurement away.
TEST_F(ToolCommandsTest, TheMeasuringToolShowsTheDistanceBetweenTwoPadsUntilEsc) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    view::SetCrosshairFollowsMouseOption(true);
    SetAutoSnapToElement(CamSettings(), true);
    const std::vector<lPOINT> pads = TopCopperPadsInView();
    ASSERT_GE(pads.size(), 2U);
    const lPOINT a = pads.front();
    lPOINT b = pads.back();
    for (const lPOINT p : pads) {
        if (std::hypot(p.x - a.x, p.y - a.y) > std::hypot(b.x - a.x, b.y - a.y)) {
            b = p;
        }
    }
    Choose(kCmdMeasureTool);
    EXPECT_EQ(Frame().View().ToolCursorId(), 486);
    EXPECT_EQ(Pane(0), "Pick the starting point of measurement");

    // Each click lands on its pad: snapped to its centre, or within the
    // pixel that holds it.
    QWindow* window = Frame().windowHandle();
    std::vector<lPOINT> clicked;
    for (const lPOINT pad : {a, b}) {
        const lPOINT pixel = view::UnitsToPixel(view::TheView(), pad.x, pad.y);
        QTest::mouseMove(window, At(pixel.x, pixel.y));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, At(pixel.x, pixel.y));
        clicked.push_back(view::TheView().crosshair);
        EXPECT_EQ(view::UnitsToPixel(view::TheView(), clicked.back().x, clicked.back().y), pixel);
    }
    const double dx = static_cast<double>(clicked[1].x) - clicked[0].x;
    const double dy = static_cast<double>(clicked[1].y) - clicked[0].y;
    EXPECT_EQ(Pane(1), FormatLengthDouble(std::sqrt(dx * dx + dy * dy)));

    QTest::keyClick(window, Qt::Key_Escape);
    RunQueuedEvents();
    SetAutoSnapToElement(CamSettings(), false);
    EXPECT_EQ(view::Tools().current.command, view::kNoTool);
    EXPECT_EQ(TheEditOverlay().Flags(), 0);
    EXPECT_EQ(Pane(0), PromptText(kStrIdleMessage));
}

// "From Edge" under the measuring tool asks for an element instead of a
// point, and chosen again it asks for a point once more.
TEST_F(ToolCommandsTest, FromEdgeMakesTheMeasuringToolAskForAnElement) {
    Choose(kCmdMeasureTool);
    Choose(kCmdMeasureFromEdges);
    EXPECT_TRUE(TheEditOverlay().MeasureFromEdges());
    EXPECT_EQ(Pane(0), "Pick an element");
    Choose(kCmdMeasureFromEdges);
    EXPECT_EQ(Pane(0), "Pick the starting point of measurement");
}

// The two-point transform from its menu item waits for its points; Z
// suspends it for zooming and Esc brings it back at the step it had. With
// "Only One Tool Can Be Active" Z ends it.
TEST_F(ToolCommandsTest, ZoomSuspendsTheTwoPointTransformUnlessOnlyOneToolMayBeActive) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    QWindow* window = Frame().windowHandle();
    Choose(kCmdTwoPointTransform);
    EXPECT_EQ(Pane(0), "Pick first source point");
    QTest::mouseMove(window, At(200, 200));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, At(200, 200));
    EXPECT_EQ(Pane(0), "Pick first destination point");

    QTest::keyClick(window, Qt::Key_Z);
    RunQueuedEvents();
    EXPECT_EQ(view::Tools().current.command, static_cast<std::uint32_t>(view::kToolZoom));
    QTest::keyClick(window, Qt::Key_Escape);
    RunQueuedEvents();
    EXPECT_EQ(view::Tools().current,
              (view::TOOL_STATE{static_cast<std::uint32_t>(kCmdTwoPointTransform), 1, 1}));
    EXPECT_EQ(Pane(0), "Pick first destination point");

    Choose(kCmdOnlyOneTool);
    ASSERT_TRUE(view::OnlyOneToolOption());
    Frame().View().setFocus();
    QTest::keyClick(window, Qt::Key_Z);
    RunQueuedEvents();
    view::SetOnlyOneToolOption(false);
    EXPECT_EQ(view::Tools().current.command, static_cast<std::uint32_t>(view::kToolZoom));
    EXPECT_EQ(view::Tools().suspended.command, view::kNoTool);
    QTest::keyClick(window, Qt::Key_Escape);
    RunQueuedEvents();
    EXPECT_EQ(view::Tools().current.command, view::kNoTool);
}

// Every tool but a script's wait for a point is a command of the main
// window that toggles it; the layer moves whose layer pick is cancelled, or
// which got no layer, the text tool whose text is cancelled and the
// check-point tool without a check plot are left at once.
TEST_F(ToolCommandsTest, EveryToolCommandTogglesItsTool) {
    QTimer cancelPicks;
    QObject::connect(&cancelPicks, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->reject();
        }
    });
    cancelPicks.start(0);
    for (const std::uint32_t id : view::ToolCommandIds()) {
        const int command = static_cast<int>(id);
        if (id == view::kToolWaitForPoint) {
            EXPECT_FALSE(Frame().Commands().Run(command));
            continue;
        }
        // The empty job offers no tool that works on elements or NC tools.
        if (!Frame().Commands().Run(command)) {
            EXPECT_EQ(view::Tools().current.command, view::kNoTool) << id;
            continue;
        }
        if (id == view::kToolMoveLayerSet || id == view::kToolMoveOneLayer ||
            id == view::kToolAddText || id == view::kToolCheckPointLayer) {
            EXPECT_EQ(view::Tools().current.command, view::kNoTool) << id;
            continue;
        }
        EXPECT_EQ(view::Tools().current.command, id);
        EXPECT_EQ(Frame().View().ToolCursorId(),
                  view::LookupToolLook(id, view::TOOL_LOOK_CONTEXT{}).cursor)
            << id;
        ASSERT_TRUE(Frame().Commands().Run(command)) << id;
        EXPECT_EQ(view::Tools().current.command, view::kNoTool) << id;
    }
}

// The tools that work on elements wait for a job with elements, the routing
// tools for NC tools; the others are offered, and the current one is
// checked.
TEST_F(ToolCommandsTest, ToolsAreOfferedByWhatTheyWorkOnAndTheCurrentOneIsChecked) {
    // Most tools have no menu item: their action is made as a bar's button
    // makes it.
    const auto item = [this](std::uint32_t id) -> QAction& {
        QAction& action = *Frame().Commands().Action(static_cast<int>(id), QString());
        Frame().Commands().UpdateEnablers();
        return action;
    };
    for (const std::uint32_t id : std::initializer_list<std::uint32_t>{
             view::kToolSelect, view::kToolMoveSelection, view::kToolEdgeDistance, 33379, 34082}) {
        EXPECT_FALSE(item(id).isEnabled()) << id;
    }
    for (const std::uint32_t id : std::initializer_list<std::uint32_t>{
             view::kToolZoom, view::kToolRelativeOrigin, view::kToolMeasure}) {
        EXPECT_TRUE(item(id).isEnabled()) << id;
        EXPECT_FALSE(item(id).isChecked()) << id;
    }
    Choose(kCmdInsertBlankout);
    EXPECT_TRUE(item(kCmdInsertBlankout).isChecked());
    EXPECT_FALSE(item(view::kToolZoom).isChecked());
}

} // namespace
} // namespace kv
