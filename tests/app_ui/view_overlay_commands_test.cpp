/*
 * Runs the grid, mark, frame, cursor and blankout commands by id and checks the state they change,
 * how their menu items are enabled and checked, and the macro statements they record. The fixture
 * starts each test with all view options off, a grid step of one unit, no mark and the recorder
 * on, and puts the shared state back afterwards. A command that opens a dialog blocks until it
 * closes, so those tests arm a watcher first, which answers from inside the dialog's own event
 * loop.
 */
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/view_overlay_commands.hpp"
#include "board/layers/blankouts.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/ui/two_value_dialogs.hpp"
#include "job/file/job_side_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "macro/macro_recorder.hpp"
#include "recorded_statement_texts.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_pan.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/screen_grid.hpp"
#include "view/overlays/view_mark.hpp"
#include "view/ui/view_window.hpp"

#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kv {

namespace {

// The program's commands run on the engine state and draw on the main
// window's view.
class ViewOverlayCommandsTest : public ShellTest {
protected:
    ViewOverlayCommandsTest() {
        EXPECT_TRUE(Start());
        // All option bits clear means a hidden, draggable grid whose interval follows the zoom, as
        // the first test expects.
        CamSettings().Set(view::kViewOptions, std::uint8_t{0});
        JobSideState().gridStep = {1, 1};
        view::TheMark().set = false;
        // Recording starts last, so the statements a test counts come from its own commands.
        TheMacroRecorder().ToggleRecording(kMacroObjectName, kMacroProgId);
    }
    ~ViewOverlayCommandsTest() override {
        TheMacroRecorder().Reset();
        DeleteAllBlankouts();
        SetBlankoutsShown(false);
        view::TheMark() = view::VIEW_MARK{};
        CamSettings().Set(view::kViewOptions, savedOptions_);
        JobSideState().gridStep = savedStep_;
    }

    // Enabled and checked states are brought up to date here, so a test reads them as they stand
    // after its last change. The id must be one the table knows, since the result of Find is
    // dereferenced.
    QAction& Item(int id) {
        Frame().Commands().UpdateEnablers();
        return *Frame().Commands().Find(id);
    }
    bool Run(int id) { return Frame().Commands().Run(id); }

    // Each modal two-value dialog in turn gets the pair typed and OK.
    void TypeGridUnits(std::vector<std::pair<std::string, std::string>> answers) {
        // The timer belongs to the frame and holds its own copy of the answers, so both outlive
        // this call, which returns before the dialog opens.
        auto* watch = new QTimer(&Frame());
        QObject::connect(watch, &QTimer::timeout, [this, watch, answers] {
            auto* dialog = dynamic_cast<CDialogTwoDims*>(QApplication::activeModalWidget());
            // No dialog of this type is up yet; the timer stays on and looks again at the next
            // tick.
            if (dialog == nullptr) {
                return;
            }
            // Stopped before typing, so that an event loop run inside accept() cannot start the
            // answers a second time.
            watch->stop();
            watch->deleteLater();
            title = dialog->windowTitle().toStdString();
            for (const auto& [x, y] : answers) {
                dialog->FirstEdit().setText(QString::fromStdString(x));
                dialog->SecondEdit().setText(QString::fromStdString(y));
                // A refused pair leaves the dialog open, so the next pair is typed into the same
                // one.
                dialog->accept();
            }
            // With no answers, or after a last pair that was refused, the dialog is still open;
            // rejecting it cancels and lets the blocked command return.
            if (dialog->isVisible()) {
                dialog->reject();
            }
        });
        // An interval of 0 fires whenever the event loop is idle, including the loop that the
        // modal dialog runs.
        watch->start(0);
    }

    std::string title;

private:
    // Member initialisers run before the constructor's body, so these two hold the values from
    // before it overwrites them.
    std::uint8_t savedOptions_ = CamSettings().Get(view::kViewOptions);
    lPOINT savedStep_ = JobSideState().gridStep;
};

TEST_F(ViewOverlayCommandsTest, GridItemsCheckAndEnableByTheOptionBits) {
    struct Row {
        int id;
        bool enabled;
        bool checked;
    };
    // The step name and the id go into the message, since the same items are checked in several
    // states.
    const auto expect = [this](const char* step, std::initializer_list<Row> rows) {
        for (const Row& r : rows) {
            EXPECT_EQ(Item(r.id).isEnabled(), r.enabled) << step << " " << r.id;
            EXPECT_EQ(Item(r.id).isChecked(), r.checked) << step << " " << r.id;
        }
    };
    // While the grid is hidden the two toggle items are disabled, but the items that name a state
    // directly stay enabled.
    expect("hidden", {{kCmdDisplayGrid, true, false},
                      {kCmdToggleGridAnchoring, false, false},
                      {kCmdToggleGridInterval, false, false},
                      {kCmdGridAnchored, true, false},
                      {kCmdGridDraggable, true, true},
                      {kCmdGridFixedInterval, true, false},
                      {kCmdGridZoomInterval, true, true}});
    // A disabled command is refused and must record nothing: the five statements counted at the
    // end leave no room for it.
    EXPECT_FALSE(Run(kCmdToggleGridInterval));
    // Moves the focus to another widget first; otherwise the view could have it already and the
    // check would prove nothing.
    QLineEdit elsewhere(&Frame());
    elsewhere.show();
    Frame().activateWindow();
    ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    elsewhere.setFocus();
    ASSERT_TRUE(RunEventsUntil([&] { return elsewhere.hasFocus(); }));
    ASSERT_TRUE(Run(kCmdDisplayGrid));
    EXPECT_TRUE(RunEventsUntil([&] { return Frame().View().hasFocus(); }))
        << "the grid commands give the view the focus";
    ASSERT_TRUE(Run(kCmdGridAnchored));
    // Run twice on purpose: this command sets the anchored state and does not flip it, unlike the
    // toggle used further down.
    ASSERT_TRUE(Run(kCmdGridAnchored));
    ASSERT_TRUE(Run(kCmdToggleGridInterval));
    expect("shown, anchored, fixed", {{kCmdDisplayGrid, true, true},
                                      {kCmdToggleGridAnchoring, true, true},
                                      {kCmdToggleGridInterval, true, true},
                                      {kCmdGridAnchored, true, true},
                                      {kCmdGridDraggable, true, false},
                                      {kCmdGridFixedInterval, true, true},
                                      {kCmdGridZoomInterval, true, false}});
    EXPECT_TRUE(view::TheGrid().snaps);
    ASSERT_TRUE(Run(kCmdToggleGridAnchoring));
    EXPECT_TRUE(view::TheGrid().draggable);
    const std::vector<std::string> statements = RecordedStatementTexts();
    // One statement for each successful command: display, anchored twice, interval toggle and
    // anchoring toggle.
    ASSERT_EQ(statements.size(), 5U);
    EXPECT_EQ(statements[0].rfind("Grid=\"", 0), 0U);
    // rfind with position 0 matches only at the start, so this compares the prefix and leaves the
    // spacing after it open.
    EXPECT_EQ(statements[3].rfind("Grid=\"On, Fixed, Anchored, X=", 0), 0U);
    EXPECT_EQ(statements[4].rfind("Grid=\"On, Fixed, Dragged, X=", 0), 0U);
}

TEST_F(ViewOverlayCommandsTest, GridUnitsRefusesZeroAndTooLongThenStoresTheSpacing) {
    const std::string limit = "is not a valid length.\nEnter a value larger than 0 and smaller or "
                              "equal to ";
    // The first pair fails on its 0 and the second on its 100000, giving one message each; the
    // third is accepted and closes the dialog.
    TypeGridUnits({{"0", "1"}, {"1", "100000"}, {"0.5", "2"}});
    ASSERT_TRUE(Run(kCmdGridUnits));
    EXPECT_EQ(title, "Grid units");
    ASSERT_EQ(boxes.size(), 2U);
    EXPECT_EQ(boxes[0].rfind("0 " + limit, 0), 0U) << boxes[0];
    EXPECT_EQ(boxes[1].rfind("100000 " + limit, 0), 0U) << boxes[1];
    const lPOINT step = JobSideState().gridStep;
    EXPECT_EQ(FormatLengthDouble(step.x), "0.5");
    EXPECT_EQ(FormatLengthDouble(step.y), "2");
    EXPECT_EQ(view::FormatGridSpacing(false), FormatPointInUnits(step.x, step.y, ", ", false));
    // The refused pairs leave no statement, only the accepted one does.
    ASSERT_EQ(RecordedStatementTexts().size(), 1U);
    EXPECT_EQ(RecordedStatementTexts()[0].rfind("Grid=\"", 0), 0U);

    // An empty list opens the dialog and cancels it, which must keep the spacing just stored.
    TypeGridUnits({});
    ASSERT_TRUE(Run(kCmdGridUnits));
    EXPECT_EQ(JobSideState().gridStep, step) << "cancelled";
}

// A spacing of one database unit (a microinch, or 10 nm in metric units)
// reads as a plain number, and Esc typed into the dialog's window leaves it
// alone.
TEST_F(ViewOverlayCommandsTest, GridUnitsShowsTheSpacingInPlainDecimals) {
    // The texts below hold only at this resolution: a microinch is 0.000001 inch or 0.001 mil, and
    // 10 nm is 0.00001 mm or 0.01 micron.
    ASSERT_EQ(ResolutionFactor(), 100);
    const int savedUnits = DisplayUnits();
    const struct {
        int units;
        const char* text;
    } rows[] = {{kUnitsInch, "0.000001"},
                {kUnitsMil, "0.001"},
                {kUnitsMm, "0.00001"},
                {kUnitsMicron, "0.01"}};
    for (const auto& row : rows) {
        SetDisplayUnits(row.units);
        std::vector<std::string> shown;
        // Armed before the call because AskGridUnits blocks; shown can be captured by reference
        // since it outlives that call.
        WhenModal<CDialogTwoDims>(Frame(), [&shown](CDialogTwoDims& dialog) {
            shown = {dialog.FirstEdit().text().toStdString(),
                     dialog.SecondEdit().text().toStdString()};
            PressKey(dialog, Qt::Key_Escape);
        });
        // Escape must come back as false, so that the caller knows no spacing was entered.
        EXPECT_FALSE(AskGridUnits(&Frame())) << row.text;
        EXPECT_EQ(shown, (std::vector<std::string>{row.text, row.text}));
    }
    // The display units are process-wide, so the earlier choice is put back.
    SetDisplayUnits(savedUnits);
    EXPECT_EQ(JobSideState().gridStep, (lPOINT{1, 1}));
}

TEST_F(ViewOverlayCommandsTest, MarkFrameAndCursorCommandsFlipTheirState) {
    const QScreen& screen = *Frame().screen();
    // The marker is 3.5 percent of the screen height in physical pixels: 1080 at a ratio of 1
    // gives 37.8 before rounding.
    EXPECT_EQ(view::TheMark().markerSize.y,
              view::RoundClamped(screen.geometry().height() * screen.devicePixelRatio() * 0.035));
    ASSERT_TRUE(Run(kCmdMarkPosition));
    EXPECT_TRUE(view::TheMark().set);
    ASSERT_TRUE(Run(kCmdMarkPosition));
    EXPECT_FALSE(view::TheMark().set);
    struct Row {
        int id;
        std::function<bool()> state;
    };
    // Each command runs twice, so it is seen to switch on and then off, which also leaves the
    // option as it was found.
    for (const Row& r :
         {Row{kCmdToggleFrameVisible, [] { return view::ViewOption(view::kFrameVisible); }},
          Row{kCmdFullScreenCursor, [] { return view::ViewOption(view::kFullScreenCursor); }},
          Row{kCmdCrosshairFollowsMouse, view::CrosshairFollowsMouseOption}}) {
        ASSERT_TRUE(Run(r.id)) << r.id;
        EXPECT_TRUE(r.state()) << r.id;
        EXPECT_TRUE(Item(r.id).isChecked()) << r.id;
        ASSERT_TRUE(Run(r.id)) << r.id;
        EXPECT_FALSE(r.state()) << r.id;
    }
    // Six statements for eight commands: the two runs of the full-screen cursor record nothing.
    EXPECT_EQ(RecordedStatementTexts(),
              (std::vector<std::string>{"Marker=\"0, 0\"", "Marker=\"Off\"", "FrameVisible=True",
                                        "FrameVisible=False", "CrosshairDragged=True",
                                        "CrosshairDragged=False"}));
}

// H in the view goes back to the marked position when it is out of sight.
TEST_F(ViewOverlayCommandsTest, HInTheViewBringsTheMarkIntoSight) {
    view::VIEW_STATE& state = view::TheView();
    const lPOINT centre = state.centre;
    const std::int64_t width = std::int64_t{state.visibleWindow.maxx} - state.visibleWindow.minx;
    // Three window widths from the centre is well beyond the right edge. The sum is made in 64
    // bits and capped at 900,000,000, so it fits back into 32 bits.
    const lPOINT mark{
        static_cast<std::int32_t>(std::min<std::int64_t>(centre.x + 3 * width, 900'000'000)),
        centre.y};
    view::TheMark().position = mark;
    view::TheMark().set = true;
    // Makes sure that the cap has not pulled the mark back into sight, where H would have nothing
    // to prove.
    ASSERT_GT(mark.x, state.visibleWindow.maxx);
    Frame().activateWindow();
    ASSERT_TRUE(RunEventsUntil([this] { return Frame().isActiveWindow(); }));
    Frame().View().setFocus();
    ASSERT_TRUE(RunEventsUntil([this] { return Frame().View().hasFocus(); }));
    QTest::keyClick(Frame().windowHandle(), Qt::Key_H);
    // The key posts its command, so the view moves only once the queue has run.
    RunQueuedEvents();
    EXPECT_GE(mark.x, state.visibleWindow.minx);
    EXPECT_LE(mark.x, state.visibleWindow.maxx);
    // The view outlives this test, so its centre is put back.
    view::CentreViewOnPoint(state, centre.x, centre.y);
}

TEST_F(ViewOverlayCommandsTest, BlankoutCommandsNeedAListAndShowOrEmptyIt) {
    EXPECT_FALSE(Item(kCmdShowBlankouts).isEnabled());
    EXPECT_FALSE(Item(kCmdDeleteAllBlankouts).isEnabled());
    // One rectangle placed straight in the list is enough to enable both commands; it is not shown
    // until asked for.
    Blankouts().rects = {{0, 0, 10, 10}};
    EXPECT_TRUE(Item(kCmdShowBlankouts).isEnabled());
    EXPECT_FALSE(Item(kCmdShowBlankouts).isChecked());
    // Blankouts are not XOR: each change renders the view again.
    view::CZorb7View& view = Frame().View();
    Frame().resize(400, 300);
    RunQueuedEvents();
    // Paints at once, so that any rendering due after the resize is counted before the baseline is
    // taken.
    view.viewport()->repaint();
    const int renders = view.FullRenders();
    ASSERT_TRUE(Run(kCmdShowBlankouts));
    EXPECT_TRUE(AreBlankoutsActive());
    EXPECT_TRUE(Item(kCmdShowBlankouts).isChecked());
    view.viewport()->repaint();
    // Exactly one more: the command must cause a full render, and a single one.
    EXPECT_EQ(view.FullRenders(), renders + 1);
    ASSERT_TRUE(Run(kCmdDeleteAllBlankouts));
    view.viewport()->repaint();
    EXPECT_EQ(view.FullRenders(), renders + 2);
    EXPECT_TRUE(Blankouts().rects.empty());
    EXPECT_FALSE(Item(kCmdDeleteAllBlankouts).isEnabled());
    // With the list empty again, neither command has anything to act on.
    EXPECT_FALSE(Item(kCmdShowBlankouts).isEnabled());
}

} // namespace
} // namespace kv
