#include "app/document/open_document.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/bars/bar_ids.hpp"
#include "app/ui/dialogs/units_resolution_dialog.hpp"
#include "board/walks/traversal.hpp"
#include "cam_script_run.hpp"
#include "edit/edit_overlay.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "macro/macro_recorder.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/navigation/view_state.hpp"
#include "view/selection/pick_state.hpp"
#include "view/ui/view_window.hpp"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kv {
namespace {

// The program with its Position bar shown (the bar layout shows it once it
// lands; until then the test does).
class PositionBarTest : public ShellTest {
protected:
    PositionBarTest() {
        EXPECT_TRUE(Start());
        savedZoom_ = view::TheView().zoom;
        Frame().Bars().Bar(BarId::kPosition)->show();
        Frame().activateWindow();
        EXPECT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    }
    ~PositionBarTest() override {
        TheMacroRecorder().Reset();
        TheEditOverlay().SetPolarDisplay(false, {});
        TheEditOverlay().ClearRelativeOrigin();
        view::TheView().crosshair = {};
        view::TheView().zoom = savedZoom_;
        view::ThePickState().insertAsScratch = false;
    }

    template <typename T>
    T& Control(int id) {
        T* control = Frame().Bars().Bar(BarId::kPosition)->findChild<T*>(QString::number(id));
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }
    std::string Text(int id) { return Control<QLineEdit>(id).text().toStdString(); }
    std::string Label(int id) { return Control<QToolButton>(id).text().toStdString(); }
    // The bar follows the state within a moment.
    bool Shows(int id, const std::string& text) {
        return RunEventsUntil([&] { return Text(id) == text; });
    }
    bool Labelled(const std::string& x, const std::string& y) {
        return RunEventsUntil([&] { return Label(1278) == x && Label(1279) == y; });
    }

    // The arrow keys in the view step the crosshair right and down.
    void StepCrosshair(int right, int down) {
        Frame().View().setFocus();
        ASSERT_TRUE(RunEventsUntil([&] { return Frame().View().hasFocus(); }));
        for (int i = 0; i < right; ++i) {
            QTest::keyClick(Frame().windowHandle(), Qt::Key_Right);
        }
        for (int i = 0; i < down; ++i) {
            QTest::keyClick(Frame().windowHandle(), Qt::Key_Down);
        }
        RunQueuedEvents();
    }

    static std::string Recorded() { return TheMacroRecorder().text; }

    double savedZoom_ = 1.0;
};

// A script moving the crosshair records nothing; its zoom is recorded. An
// unknown unit name changes nothing, and the cursor position reads as the
// bar shows it.
TEST_F(PositionBarTest, ScriptsMoveTheCursorAndZoom) {
    Choose(kCmdMacroRecord);
    ASSERT_EQ(Recorded(), "");
    EXPECT_EQ(RunCamScript("CAM.CursorX = 1.5\nCAM.CursorY = -0.25\nCAM.Units = \"furlong\"\n"
                           "CAM.ZoomLevel = 2\nDebug.Print CAM.ZoomLevel\n"),
              "2\n");
    EXPECT_EQ(Recorded(), "\tCAM.ZoomLevel=2\r\n");
    EXPECT_EQ(DisplayUnits(), kUnitsInch);
    const lPOINT expected{static_cast<std::int32_t>(std::lround(1.5 * UnitsPerDisplayUnit())),
                          static_cast<std::int32_t>(std::lround(-0.25 * UnitsPerDisplayUnit()))};
    EXPECT_EQ(view::TheView().crosshair, expected);
    const lPOINT cross = view::TheView().crosshair;
    ASSERT_TRUE(Shows(1272, TheEditOverlay().PositionText(0, cross)))
        << Text(1272) << " " << TheEditOverlay().PositionText(0, cross);
    ASSERT_TRUE(Shows(1273, TheEditOverlay().PositionText(1, cross)));
    EXPECT_EQ(RunCamScript("Debug.Print CAM.GetCursorPosition\n"),
              Text(1272) + ", " + Text(1273) + "\n");

    // With no layer to draw, SaveToSVG says so and succeeds without a file.
    EXPECT_EQ(RunCamScript("CAM.InsertAsPaint = False\nDebug.Print CAM.InsertAsPaint\n"
                           "Debug.Print CAM.SaveToSVG(\"a.svg\", True, False)\n"),
              "False\nTrue\n");
    EXPECT_TRUE(view::ThePickState().insertAsScratch);
    EXPECT_EQ(Recorded(), "\tCAM.ZoomLevel=2\r\n\tCAM.InsertAsPaint=False\r\n"
                          "\tCAM.SaveToSVG( \"a.svg\", True, False )\r\n");
}

// The arrow keys move the crosshair and the fields show it; the
// labels follow the coordinate modes, switched with the bar's buttons and
// the R key.
TEST_F(PositionBarTest, TheFieldsFollowTheCrosshairAndTheLabelsTheModes) {
    StepCrosshair(3, 2);
    const lPOINT first = view::TheView().crosshair;
    EXPECT_TRUE(Shows(1272, TheEditOverlay().PositionText(0, first))) << Text(1272);
    EXPECT_TRUE(Shows(1273, TheEditOverlay().PositionText(1, first))) << Text(1273);
    StepCrosshair(5, 4);
    const lPOINT second = view::TheView().crosshair;
    ASSERT_NE(second, first);
    EXPECT_TRUE(Shows(1272, TheEditOverlay().PositionText(0, second))) << Text(1272);
    EXPECT_TRUE(Shows(1273, TheEditOverlay().PositionText(1, second))) << Text(1273);

    const struct {
        int button; // clicked on the bar, or 0 for R in the view
        const char* x;
        const char* y;
    } steps[] = {{1271, "dx:", "dy:"}, {1738, "dr:", "da:"}, {0, "R:", "A:"}, {1738, "X:", "Y:"}};
    for (const auto& step : steps) {
        if (step.button != 0) {
            ClickOn(Control<QToolButton>(step.button));
        } else {
            Frame().View().setFocus();
            ASSERT_TRUE(RunEventsUntil([&] { return Frame().View().hasFocus(); }));
            QTest::keyClick(Frame().windowHandle(), Qt::Key_R);
        }
        EXPECT_TRUE(Labelled(step.x, step.y)) << step.button << Label(1278) << Label(1279);
    }
}

// Relative coordinates are offsets from the relative origin, and clicking
// into a field copies what it shows.
TEST_F(PositionBarTest, ClickingAFieldCopiesItsText) {
    StepCrosshair(3, 2);
    TheEditOverlay().SetRelativeOrigin(view::TheView().crosshair);
    StepCrosshair(5, 4);
    const lPOINT cross = view::TheView().crosshair;
    const lPOINT origin = TheEditOverlay().RelativeOrigin();
    const std::string x = FormatLengthDouble(cross.x - origin.x);
    ASSERT_TRUE(Shows(1272, x)) << Text(1272);
    ClickOn(Control<QLineEdit>(1272));
    RunQueuedEvents();
    EXPECT_EQ(Pane(1), "Copied \"" + x + "\" to clipboard");
}

// The zoom typed into the bar applies once on Enter, though applying it
// moves the focus to the view, and records the one statement.
TEST_F(PositionBarTest, EnterInTheZoomFieldAppliesOnceAndRecords) {
    Choose(kCmdMacroRecord);
    ASSERT_EQ(Recorded(), "");
    QLineEdit& zoom = Control<QLineEdit>(1739);
    ClickOn(zoom);
    ASSERT_TRUE(RunEventsUntil([&] { return zoom.hasFocus(); }));
    QTest::keyClick(Frame().windowHandle(), Qt::Key_A, Qt::ControlModifier);
    TypeText(Frame(), "2");
    QTest::keyClick(Frame().windowHandle(), Qt::Key_Return);
    RunQueuedEvents();
    EXPECT_DOUBLE_EQ(view::TheView().zoom, 2.0);
    EXPECT_TRUE(Frame().View().hasFocus());
    EXPECT_EQ(Recorded(), "\tCAM.ZoomLevel=2\r\n");
    EXPECT_TRUE(Shows(1739, "2")) << Text(1739);
}

// View ▸ Set Level asks for the zoom and records it; Coordinates Origin's
// two items switch relative coordinates on and off.
TEST_F(PositionBarTest, SetLevelAndTheCoordinatesOriginItems) {
    Choose(kCmdMacroRecord);
    const std::vector<QAction*> path =
        MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(kCmdZoomLevel));
    UserSteps steps;
    AddMenuChoiceSteps(steps, *Frame().menuBar(), path);
    steps.Then(
        "the Zoom level dialog",
        [] { return dynamic_cast<CDialogDouble*>(TopWindow()) != nullptr; },
        [] {
            PressKey(Qt::Key_A, Qt::ControlModifier);
            Type(QStringLiteral("3"));
            PressKey(Qt::Key_Return);
        });
    ASSERT_EQ(steps.Run(), "");
    RunQueuedEvents();
    EXPECT_DOUBLE_EQ(view::TheView().zoom, 3.0);
    EXPECT_EQ(Recorded(), "\tCAM.ZoomLevel=3\r\n");

    Choose(kCmdRelativeOrigin);
    EXPECT_TRUE(TheEditOverlay().RelativeOriginInUse());
    EXPECT_TRUE(Labelled("dx:", "dy:"));
    Choose(kCmdAbsoluteCoordinates);
    EXPECT_FALSE(TheEditOverlay().RelativeOriginInUse());
    EXPECT_EQ(TheEditOverlay().RelativeOrigin(), (lPOINT{0, 0}));
    EXPECT_TRUE(Labelled("X:", "Y:"));
    EXPECT_EQ(Recorded(), "\tCAM.ZoomLevel=3\r\n\tCAM.CursorRelative=True\r\n"
                          "\tCAM.CursorRelative=False\r\n");
}

// A units switch through the Units dialog and back through the bar's combo
// keeps the view on the same place: the database points scale with the job.
TEST_F(PositionBarTest, AUnitsSwitchKeepsTheViewOnTheSamePlace) {
    ASSERT_EQ(DisplayUnits(), kUnitsInch);
    StepCrosshair(5, 4);
    TheEditOverlay().SetRelativeOrigin(view::TheView().crosshair);
    const view::VIEW_STATE before = view::TheView();
    const std::vector<QAction*> path =
        MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(kCmdUnitsAndResolution));
    UserSteps steps;
    AddMenuChoiceSteps(steps, *Frame().menuBar(), path);
    steps.Then(
        "the Units dialog",
        [] { return dynamic_cast<CUnitsAndResolutionDialog*>(TopWindow()) != nullptr; },
        [] {
            auto& units = *TopWindow()->findChild<QComboBox*>(QStringLiteral("units"));
            units.setFocus();
            PressKey(Qt::Key_End);
            PressKey(Qt::Key_Up);
            PressKey(Qt::Key_Return);
        });
    ASSERT_EQ(steps.Run(), "");
    RunQueuedEvents();
    ASSERT_EQ(DisplayUnits(), kUnitsMm);
    EXPECT_EQ(Pane(1), "Units changed");
    const view::VIEW_STATE& after = view::TheView();
    EXPECT_DOUBLE_EQ(after.zoom, before.zoom);
    EXPECT_NEAR(after.crosshairPixel.x, before.crosshairPixel.x, 1);
    EXPECT_NEAR(after.crosshairPixel.y, before.crosshairPixel.y, 1);
    EXPECT_NEAR(after.centre.x, before.centre.x * 2.54, 1);
    EXPECT_NEAR(after.crosshair.y, before.crosshair.y * 2.54, 1);
    EXPECT_NEAR(TheEditOverlay().RelativeOrigin().x, before.crosshair.x * 2.54, 1);
    EXPECT_TRUE(RunEventsUntil(
        [&] { return Control<QComboBox>(32934).currentText() == QStringLiteral("mm"); }));

    QComboBox& combo = Control<QComboBox>(32934);
    ClickOn(combo);
    ASSERT_TRUE(RunEventsUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    PressKey(Qt::Key_Home);
    PressKey(Qt::Key_Return);
    EXPECT_TRUE(RunEventsUntil([] { return DisplayUnits() == kUnitsInch; }));
    EXPECT_NEAR(view::TheView().crosshair.x, before.crosshair.x, 1);
    EXPECT_NEAR(view::TheView().crosshairPixel.y, before.crosshairPixel.y, 1);
}

// Select All, Invert Selection and Clear Selection from the Select menu on
// a real board.
TEST_F(PositionBarTest, TheSelectMenuSelectsInvertsAndClears) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_TRUE(OpenDocumentFile(SampleBoardPath("kicad-older"), false));
    const SET_OF_SMALL_INTS every([](int) { return true; }, 0);
    const auto count = [&](std::uint32_t bank) {
        return static_cast<int>(CountElementsInLayersUpTo(bank, every, 0x7FFFFFFF));
    };
    const int all = count(kUnselectedBank);
    ASSERT_GT(all, 0);
    Choose(kCmdSelectAll);
    EXPECT_EQ(count(kSelectedBank), all);
    EXPECT_EQ(count(kUnselectedBank), 0);
    EXPECT_EQ(Pane(1).rfind(std::to_string(all) + " elements selected", 0), 0u) << Pane(1);
    Choose(kCmdInvertSelection);
    EXPECT_EQ(count(kSelectedBank), 0);
    EXPECT_EQ(Pane(1), "No elements inverted");
    Choose(kCmdInvertSelection);
    EXPECT_EQ(count(kSelectedBank), all);
    Choose(kCmdClearSelection);
    EXPECT_EQ(count(kSelectedBank), 0);
    EXPECT_EQ(Pane(1), std::to_string(all) + " elements removed from selection");
}

} // namespace
} // namespace kv
