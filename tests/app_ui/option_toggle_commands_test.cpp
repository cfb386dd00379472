/*
 * Starts the program in process, works option commands with the mouse or a key, and compares three
 * results: the stored option, the check mark on its action, and the macro text recorded for it. A
 * typical test starts recording, chooses commands, then reads all three back. The options are
 * reached through free functions and would outlast a test, so the fixture copies the render
 * settings and frame options first and writes them back at the end. Key tests also need the main
 * window active and the view focused before the key is sent.
 */
#include "app/frame/frame_options.hpp"
#include "app/frame/layers_list_options.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/frame/main_frame.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "edit/edit_overlay.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/file/job_side_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "job/settings/settings_fields.hpp"
#include "macro/macro_recorder.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/colours/render_colours.hpp"
#include "view/input/mouse_drag.hpp"
#include "view/navigate/navigator_state.hpp"
#include "view/navigation/view_options.hpp"
#include "view/selection/pick_state.hpp"

#include <QMenuBar>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

namespace kv {

namespace {

// The program started in process; the options chosen from the menus with the
// mouse, or with the view's keys.
class OptionToggleCommandsTest : public ShellTest {
protected:
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow. A failed start is therefore reported, but the test body still runs.
    OptionToggleCommandsTest() {
        EXPECT_TRUE(Start());
        Frame().activateWindow();
        EXPECT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    }
    // Runs before the ShellTest part is destroyed. The recorder is reset as well, so a test that
    // began recording does not leave it running for the next one.
    ~OptionToggleCommandsTest() override {
        TheMacroRecorder().Reset();
        view::RenderSettings() = savedRender_;
        FrameOptions() = savedOptions_;
        view::ThePickState().insertAsScratch = false;
    }

    // Enabled state and check marks are refreshed first, so a test may change an option directly
    // and read the action straight away. The result of Find is dereferenced unchecked: the id must
    // belong to a known command.
    QAction& Item(int id) {
        Frame().Commands().UpdateEnablers();
        return *Frame().Commands().Find(id);
    }

    // The text is emptied after recording has begun, so Recorded() holds just what the test's own
    // commands add.
    void Record() {
        Choose(kCmdMacroRecord);
        TheMacroRecorder().text.clear();
    }
    static std::string Recorded() { return TheMacroRecorder().text; }

    // The key goes to the window, and Qt passes it on by focus, hence the two waits. A failed
    // ASSERT here leaves this helper only; the calling test goes on.
    void PressOnView(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        Frame().activateWindow();
        ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        Frame().View().setFocus();
        ASSERT_TRUE(RunEventsUntil([this] { return Frame().View().hasFocus(); }));
        QTest::keyClick(Frame().windowHandle(), key, modifiers);
        RunQueuedEvents();
    }

private:
    // Member initialisers run before the constructor body, so both copies are taken before Start()
    // can change anything.
    view::RENDER_SETTINGS savedRender_ = view::RenderSettings();
    FRAME_OPTIONS savedOptions_ = FrameOptions();
};

// The index is the id less 33231 and the table position the id less 33232. Id 33236, for example,
// gives index 5 and dpi[4], which is 2500.
TEST_F(OptionToggleCommandsTest, PlotterResolutionsFollowTheirIdsNotTheMenuOrder) {
    const int dpi[] = {1000, 2000, 4000, 8000, 2500, 5000, 10000, 20000};
    Record();
    for (int id = 33232; id <= 33239; ++id) {
        Choose(id);
        const int index = GetPlotterResolution(CurrentJob());
        EXPECT_EQ(index, id - 33231);
        EXPECT_EQ(PlotterResolutionDpi(index), dpi[id - 33232]);
        // The scan begins at 33231, one below the ids chosen here, to show that this neighbour
        // loses its mark too.
        for (int other = 33231; other <= 33239; ++other) {
            EXPECT_EQ(Item(other).isChecked(), other == id) << id << " " << other;
        }
    }
    EXPECT_TRUE(ActiveDocument()->modified);
    // The loop ended on 33239, so choosing it again changes nothing. With the flag cleared first,
    // a repeat that marked the document or recorded a line would be noticed.
    ActiveDocument()->modified = false;
    const std::string before = Recorded();
    Choose(33239);
    EXPECT_EQ(Recorded(), before);
    EXPECT_FALSE(ActiveDocument()->modified);
    EXPECT_EQ(before.substr(before.rfind("\tCAM.")), "\tCAM.PlotterResolution=\"20000 dpi\"\r\n");
}

// Suspension is a state and not a count: after two Background choices a single Interactive must
// resume drawing. Each choice is still recorded, including the repeated one.
TEST_F(OptionToggleCommandsTest, BackgroundTwiceSuspendsDrawingOnce) {
    // Chosen before recording starts, so the test has a known beginning and this choice stays out
    // of the compared text.
    Choose(kCmdMessagesInteractive);
    ASSERT_FALSE(ViewDrawingSuspended());
    Record();
    Choose(kCmdMessagesBackground);
    Choose(kCmdMessagesBackground);
    EXPECT_TRUE(ViewDrawingSuspended());
    EXPECT_TRUE(Item(kCmdMessagesBackground).isChecked());
    Choose(kCmdMessagesInteractive);
    EXPECT_FALSE(ViewDrawingSuspended());
    EXPECT_EQ(MessageLevel(), 1);
    EXPECT_TRUE(Item(kCmdMessagesInteractive).isChecked());
    EXPECT_EQ(Recorded(), "\tCAM.MessagesMode=\"Background\"\r\n"
                          "\tCAM.MessagesMode=\"Background\"\r\n"
                          "\tCAM.MessagesMode=\"Interactive\"\r\n");
}

// A flash in a scratch level of a visible layer: contrast would hide it.
TEST_F(OptionToggleCommandsTest, PadsContrastWaitsForTheOverrideWhileAScratchFlashShows) {
    // The region is given as bank, layer and sub-layer number. Even numbers are scratch, so number
    // 2 puts this flash in scratch on layer 3.
    OpenRegion({kUnselectedBank, 3, 2}, kFlash, BoardDCodes().GetOrAddDCodeIndex(10));
    ASSERT_TRUE(AddFlashElement({0, 0}));
    SetLayerFlagBits(3, true, kLayerVisible);
    // Level 1 is the one the Interactive choice sets; the warning is expected as a box at this
    // level.
    SetMessageLevel(1);
    PressOnView(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(RunEventsUntil([this] { return !boxes.empty(); }));
    EXPECT_EQ(boxes, std::vector<std::string>{"---WARNING---\nPads contrast cannot be activated "
                                              "because\nlayer 3 contains scratch elements."});
    EXPECT_FALSE(view::RenderSettings().padTraceContrast);

    // The scratch flash is still there, so the override alone lets the same key succeed. The box
    // count staying at one shows that no second warning came.
    view::RenderSettings().contrastOverPaintScratch = true;
    PressOnView(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(view::RenderSettings().padTraceContrast);
    EXPECT_EQ(boxes.size(), 1u);
}

// The contrast has to be on before the scratch flash exists, because the key is refused once such
// a flash shows. The two presses prove that the key turns it off and on again while the board is
// still free of scratch.
TEST_F(OptionToggleCommandsTest, TheIdleScanSwitchesContrastOffOverAScratchFlash) {
    view::RenderSettings().padTraceContrast = true;
    PressOnView(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_FALSE(view::RenderSettings().padTraceContrast);
    PressOnView(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(view::RenderSettings().padTraceContrast);
    OpenRegion({kUnselectedBank, 2, 1}, kFlash, BoardDCodes().GetOrAddDCodeIndex(10));
    ASSERT_TRUE(AddFlashElement({0, 0}));
    // Sub-layer 1 above holds a paint flash and this one a scratch flash. The status text must
    // name their layer, 2.
    OpenRegion({kUnselectedBank, 2, 2}, kFlash, BoardDCodes().GetOrAddDCodeIndex(10));
    ASSERT_TRUE(AddFlashElement({0, 0}));
    SetLayerFlagBits(2, true, kLayerVisible);
    Frame().RequestIdle();
    EXPECT_TRUE(RunEventsUntil([] { return !view::RenderSettings().padTraceContrast; }));
    EXPECT_EQ(Pane(1), "Switched off pads contrasts, because of layer 2");
}

TEST_F(OptionToggleCommandsTest, AllVisibleShowsEveryLayerFilled) {
    for (int layer = 1; layer <= 255; ++layer) {
        SetLayerFlagBits(layer, true, kLayerVisible);
    }
    EXPECT_FALSE(Item(kCmdAllVisible).isEnabled());
    // A hidden layer and outlined traces are set together. The test shows that one choice clears
    // both, not which of them enables the item.
    SetLayerFlagBits(7, false, kLayerVisible);
    view::RenderSettings().tracesAsOutlines = true;
    EXPECT_TRUE(Item(kCmdAllVisible).isEnabled());
    Choose(kCmdAllVisible);
    EXPECT_NE(LayerDesc(7).cfg.state & kLayerVisible, 0);
    EXPECT_FALSE(view::RenderSettings().tracesAsOutlines);
    EXPECT_FALSE(Item(kCmdAllVisible).isEnabled());
}

TEST_F(OptionToggleCommandsTest, PaintRecordsAndTellsEachTime) {
    Record();
    Choose(kCmdInsertAsPaint);
    EXPECT_EQ(Pane(1), "Elements will be inserted as paint");
    Choose(kCmdInsertAsScratch);
    EXPECT_EQ(Pane(1), "Elements will be inserted as scratch");
    EXPECT_TRUE(Item(kCmdInsertAsScratch).isChecked());
    Choose(kCmdInsertAsPaint);
    // The option is already paint, yet the repeat is recorded again, unlike a repeated plotter
    // resolution. Scratch has no property of its own and appears as InsertAsPaint=False.
    Choose(kCmdInsertAsPaint);
    EXPECT_EQ(Pane(1), "Elements will be inserted as paint");
    EXPECT_TRUE(Item(kCmdInsertAsPaint).isChecked());
    EXPECT_FALSE(view::ThePickState().insertAsScratch);
    EXPECT_EQ(Recorded(), "\tCAM.InsertAsPaint=True\r\n"
                          "\tCAM.InsertAsPaint=False\r\n"
                          "\tCAM.InsertAsPaint=True\r\n"
                          "\tCAM.InsertAsPaint=True\r\n");
}

// Each toggle with a menu item: chosen twice, it flips its option and its
// check mark and back, recording its property each time where it has one.
TEST_F(OptionToggleCommandsTest, EachToggleFlipsItsOptionMarkAndRecord) {
    struct Row {
        int id;
        std::function<bool()> option;
        std::string recorded; // with "%s" for the new value
    };
    // Turns a pointer to a member into a reader. It calls FrameOptions() on every use, so it sees
    // the current value and not the one from when the table was built.
    const auto frame = [](bool FRAME_OPTIONS::*field) {
        return [field] { return FrameOptions().*field; };
    };
    // An empty text means that nothing may be recorded. The clockwise row negates its source,
    // because the overlay answers for counter-clockwise arcs.
    const std::vector<Row> rows = {
        {kCmdDragViewInRealTime, [] { return view::MouseOptions().dragViewLive; }, ""},
        {kCmdCentreOnWheelZoom, [] { return view::MouseOptions().centreOnWheelZoom; }, ""},
        {kCmdWheelForwardsDecreasesZoom, [] { return view::MouseOptions().wheelForwardsZoomsOut; },
         ""},
        {kCmdIgnoreJobfilePreferences, frame(&FRAME_OPTIONS::ignoreJobfilePreferences), ""},
        {kCmdDoNotRestoreCustomColours, frame(&FRAME_OPTIONS::doNotRestoreCustomColours), ""},
        {kCmdSplashScreen, frame(&FRAME_OPTIONS::splashScreen), ""},
        {kCmdZoomOnSelectionCentre, frame(&FRAME_OPTIONS::zoomOnSelectionCentre), ""},
        {kCmdFourCornersMode, frame(&FRAME_OPTIONS::fourCornersMode),
         "\tCAM.FourCornersMode=%s\r\n"},
        {kCmdOrthogonalStretchOnly, view::OrthogonalStretchOption, ""},
        {kCmdAutosetRelativeOrigin, frame(&FRAME_OPTIONS::autosetRelativeOrigin), ""},
        {kCmdRememberDirectories, frame(&FRAME_OPTIONS::rememberDirectories), ""},
        {kCmdFromLayersUsesCurrentDirectory, frame(&FRAME_OPTIONS::fromLayersUsesCurrentDirectory),
         ""},
        {kCmdShowTextHorizontally, frame(&FRAME_OPTIONS::showTextHorizontally), ""},
        {kCmdShowLayerTypeInLayersBar, [] { return LayersListOption(kLayersListShowTypesBit); },
         ""},
        {kCmdClockwiseArcMode, [] { return !TheEditOverlay().CounterClockwiseArcs(); }, ""},
        {kCmdChamferAsArc, view::ChamferAsArcOption, ""},
        {kCmdAlignToEndpoints, [] { return AlignAtEndpoints(CamSettings()); },
         "\tCAM.AlignToEndpointsOnly=%s\r\n"},
        {kCmdShowAllIncludesOrigin, view::ShowAllIncludesOrigin,
         "\tCAM.ZoomShowAll_Include0=%s\r\n"},
        {kCmdShowRoutingDirections, [] { return view::TheNavigator().routingPaths != nullptr; },
         ""},
        {kCmdShowPrecedence,
         [] { return (view::TheNavigator().flags & view::kPrecedenceLabelsShown) != 0; }, ""},
    };
    Record();
    for (const Row& row : rows) {
        // Two rounds test both directions and return the option to its starting value, so one row
        // does not disturb the next.
        for (int round = 0; round < 2; ++round) {
            const bool before = row.option();
            TheMacroRecorder().text.clear();
            Choose(row.id);
            EXPECT_EQ(row.option(), !before) << row.id;
            EXPECT_EQ(Item(row.id).isChecked(), !before) << row.id;
            std::string expected = row.recorded;
            // The text carries the new value, the opposite of before: an option that was false
            // gives "\tCAM.FourCornersMode=True\r\n". A row without a property has no "%s" and
            // stays empty.
            if (const auto at = expected.find("%s"); at != std::string::npos) {
                expected.replace(at, 2, before ? "False" : "True");
            }
            EXPECT_EQ(Recorded(), expected) << row.id;
        }
    }
}

// The tools-setup choice has no menu item: a bar button or a macro runs it.
TEST_F(OptionToggleCommandsTest, TheToolsSetupChoiceIsKeptInItsSettingsByte) {
    ASSERT_EQ(CamSettings().Get(settings::kClassicToolCodesDialog), 0);
    ASSERT_TRUE(Frame().Commands().Run(kCmdClassicToolCodesDialog));
    EXPECT_EQ(CamSettings().Get(settings::kClassicToolCodesDialog), 1);
    EXPECT_TRUE(Item(kCmdClassicToolCodesDialog).isChecked());
    ASSERT_TRUE(Frame().Commands().Run(kCmdClassicToolCodesDialog));
    EXPECT_EQ(CamSettings().Get(settings::kClassicToolCodesDialog), 0);
    EXPECT_FALSE(Item(kCmdClassicToolCodesDialog).isChecked());
}

} // namespace

} // namespace kv
