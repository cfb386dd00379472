/*
 * Steps through selected elements and through error markers with the navigator windows, and checks
 * the caption, the view's centre and the enabled buttons after each move. Elements are put on the
 * board or markers in the shared list first, then the navigator is opened by a menu command or by
 * ShowMarkersNavigator, and its buttons are pressed like a user would. The selection navigator
 * sorts its points by distance from the origin, while the marker navigator keeps the order of the
 * list. Navigator state, markers and the current window are global, so the fixture clears them
 * after each test.
 */
#include "app/document/open_document.hpp"
#include "app/menus/command_ids.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/store/markers.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/ui/text_dialogs.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "sample_skip.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/navigate/navigator_state.hpp"
#include "view/navigation/view_state.hpp"
#include "view/selection/pick_state.hpp"
#include "view/ui/navigator_windows.hpp"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

namespace kv {

namespace {

// The program with messages on (navigators open only then) and a fresh
// navigator state.
class NavigatorsTest : public ShellTest {
protected:
    NavigatorsTest() {
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        Frame().resize(900, 700);
    }
    // The markers are cleared while the old navigator state is still in place. Queued events run
    // before that state is replaced, so none left over from this test acts on the fresh one.
    ~NavigatorsTest() override {
        view::ClearMarkers(view::TheNavigator(), Markers(), CurrentJob().violations);
        RunQueuedEvents();
        view::TheNavigator() = view::NAVIGATOR_STATE{};
    }

    // Changes the visible bit alone and keeps the layer's other state bits. The cast is needed
    // because the bit operations give an int.
    static void Show(int layer, bool shown = true) {
        std::uint8_t& state = WritableLayerDesc(layer).cfg.state;
        state = static_cast<std::uint8_t>(shown ? state | kLayerVisible : state & ~kLayerVisible);
    }
    // The text must match exactly, with the & that marks the shortcut letter. When nothing
    // matches, the failure is recorded and some other button is returned, because a reference has
    // to refer to something. A navigator window must be open.
    static QPushButton& Button(const char* text) {
        QDialog* window = view::CurrentNavigatorWindow();
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            if (button->text() == QString::fromUtf8(text)) {
                return *button;
            }
        }
        ADD_FAILURE() << "no button " << text;
        return *window->findChild<QPushButton*>();
    }
    static std::string Caption() {
        QDialog* window = view::CurrentNavigatorWindow();
        return window != nullptr ? window->windowTitle().toStdString() : std::string("(none)");
    }
    // Queued events run after the click, so the caption and the view are up to date when the test
    // reads them.
    static void Press(const char* text) {
        ClickOn(Button(text));
        RunQueuedEvents();
    }
    // Waits until no navigator is current, since a caller may open another one or read the
    // restored layers right afterwards.
    static void CloseByEscape() {
        PressKey(*view::CurrentNavigatorWindow(), Qt::Key_Escape);
        RunEventsUntil([] { return view::CurrentNavigatorWindow() == nullptr; });
    }
};

TEST_F(NavigatorsTest, SelectedElementsAreSteppedInTheirSortedOrder) {
    Show(1);
    OpenRegion({kSelectedBank, 1, 1}, kFlash, 10000);
    // The distances from the origin are 500000, 500000 and 100000, as 300000 and 400000 are the
    // short sides of a 3-4-5 triangle. The last point added is therefore visited first, and the
    // other two are a tie that the sorting has to settle.
    for (const lPOINT p : {lPOINT{300000, 400000}, lPOINT{500000, 0}, lPOINT{-100000, 0}}) {
        AddFlashElement(p);
    }
    ASSERT_EQ(ChooseCommand(kCmdNavigateSelection), "");
    ASSERT_NE(view::CurrentNavigatorWindow(), nullptr);
    EXPECT_EQ(Caption(), "Navigate: 3 selected");
    // No point is current at opening, so the caption has no position yet and the first Next goes
    // to point 1.
    Press("&Next");
    EXPECT_EQ(Caption(), "Navigate: 1 of 3 selected");
    EXPECT_EQ(view::TheView().centre, (lPOINT{-100000, 0}));
    Press("&Previous");
    // Before the first: the last, (5, 0) before (3, 4) at the same distance.
    EXPECT_EQ(Caption(), "Navigate: 3 of 3 selected");
    EXPECT_EQ(view::TheView().centre, (lPOINT{300000, 400000}));

    // Choosing it again only focuses the open window.
    QDialog* open = view::CurrentNavigatorWindow();
    // Comparing the window pointers shows that no second navigator was made.
    ASSERT_EQ(ChooseCommand(kCmdNavigateSelection), "");
    EXPECT_EQ(view::CurrentNavigatorWindow(), open);

    CloseByEscape();
    EXPECT_EQ(view::TheNavigator().kind, view::kNavigatorNone);
    // A point navigator leaves nothing to reopen.
    Frame().Commands().UpdateEnablers();
    EXPECT_FALSE(Frame().Commands().Find(kCmdNavigateMarkers)->isEnabled());
    EXPECT_EQ(view::CurrentNavigatorWindow(), nullptr);
}

TEST_F(NavigatorsTest, TheSelectedCopperOfARealBoardIsWalkedFromTheOrigin) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_TRUE(OpenDocumentFile(SampleBoardPath("kicad-older")));
    int copper = 0;
    // Stops at the first layer whose name contains "F.Cu". Zero stands for not found, which works
    // because the search starts at layer 1.
    for (int layer = 1; layer <= 255 && copper == 0; ++layer) {
        if (LayerDesc(layer).name.find("F.Cu") != std::string::npos) {
            copper = layer;
        }
    }
    ASSERT_NE(copper, 0);
    SelectLayerElements(0, copper);
    ASSERT_EQ(ChooseCommand(kCmdNavigateSelection), "");
    // A reference to the navigator's own list, not a copy, so it must not be used after the
    // navigator is closed.
    const std::vector<lPOINT>& points = view::TheNavigator().points;
    const auto selected = static_cast<int>(points.size());
    ASSERT_GT(selected, 1);
    EXPECT_EQ(Caption(), "Navigate: " + std::to_string(selected) + " selected");
    // Each point may be as far away as the one before it but not nearer. Equal neighbours are
    // allowed because elements on a real board can share a position.
    for (std::size_t i = 1; i < points.size(); ++i) {
        EXPECT_LE(CompareVectorsByLength(points[i - 1], points[i]), 0) << i;
    }
    Press("&Next");
    EXPECT_EQ(view::TheView().centre, points.front());
    Press("&Previous");
    EXPECT_EQ(Caption(), "Navigate: " + std::to_string(selected) + " of " +
                             std::to_string(selected) + " selected");
    EXPECT_EQ(view::TheView().centre, points.back());
}

// Walks through the marker navigator's life: stepping, inserting a marker's polygon, closing, and
// opening again from the menu.
TEST_F(NavigatorsTest, MarkersAreSteppedCorrectedAndTheLayersPutBack) {
    // The first point is repeated at the end to close the outline, so a square takes five points.
    const lPOINT square[] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}};
    MARKER_LIST& markers = Markers();
    for (int i = 0; i < 5; ++i) {
        markers.items.push_back(MakeErrorMarker(2, {i * 100000, 0}));
    }
    // Only the second marker gets a polygon, so Correct must be off at marker 1 and on at marker
    // 2. The marker owns the group from here on.
    markers.items[1].polygons.reset(NewPolyGroup(new lPOLY(square, 5)));
    Show(2);
    Show(3, false);
    view::ShowMarkersNavigator(view::TheNavigator(), true, view::kNavigatorDfmResults, "DFM",
                               "error");
    ASSERT_NE(view::CurrentNavigatorWindow(), nullptr);
    EXPECT_EQ(Caption(), "DFM: 1/5 errors");
    EXPECT_FALSE(Button("&Correct").isEnabled());
    Press("&Next");
    EXPECT_EQ(Caption(), "DFM: 2/5 errors");
    ASSERT_TRUE(Button("&Correct").isEnabled());
    Press("&Correct");
    EXPECT_EQ(StatusText(), "One polygon inserted");
    // The polygon lands on layer 2, the layer the markers were made for.
    EXPECT_TRUE(LayerHasData(2));
    // The only polygon has now been used, so neither this marker nor the list as a whole has
    // anything left to correct.
    EXPECT_FALSE(Button("&Correct").isEnabled());
    EXPECT_FALSE(Button("Correct &All").isEnabled());

    // Layers switched while it is open come back as they were at opening.
    Show(2, false);
    Show(3);
    CloseByEscape();
    // Layer 2 was visible and layer 3 hidden at opening. Both were switched the other way since,
    // and closing must undo that.
    EXPECT_NE(LayerDesc(2).cfg.state & kLayerVisible, 0);
    EXPECT_EQ(LayerDesc(3).cfg.state & kLayerVisible, 0);

    // Unlike the selection navigator, this one can be opened again from the menu. It starts at
    // marker 1 although it was closed at marker 2.
    ASSERT_EQ(ChooseCommand(kCmdNavigateMarkers), "");
    ASSERT_NE(view::CurrentNavigatorWindow(), nullptr);
    EXPECT_EQ(Caption(), "DFM: 1/5 errors");

    // With one marker the steps are off from the start.
    CloseByEscape();
    // The list is shortened only after the window has closed, so no open navigator still stands on
    // a marker that is gone.
    markers.items.resize(1);
    ASSERT_EQ(ChooseCommand(kCmdNavigateMarkers), "");
    EXPECT_FALSE(Button("&Next").isEnabled());
    EXPECT_FALSE(Button("&Previous").isEnabled());
}

// Ctrl+PgUp in the main window gives the navigator the keyboard; in the
// navigator it gives it back to the view. Neither zooms.
TEST_F(NavigatorsTest, CtrlPgUpMovesTheKeyboardBetweenTheViewAndTheNavigator) {
    for (const std::int32_t x : {0, 100000}) {
        Markers().items.push_back(MakeErrorMarker(2, {x, 0}));
    }
    view::ShowMarkersNavigator(view::TheNavigator(), true, view::kNavigatorLayerCompare, "Compare",
                               "difference");
    QDialog* window = view::CurrentNavigatorWindow();
    ASSERT_NE(window, nullptr);
    // The main window is made active and the view focused first, so the two key presses start from
    // a known side.
    Frame().activateWindow();
    ASSERT_TRUE(RunEventsUntil([this] { return Frame().isActiveWindow(); }));
    Frame().View().setFocus();
    const double zoom = view::TheView().zoom;

    // The key goes to the native window handle, so it takes the normal path through the window to
    // whatever has the focus.
    QTest::keyClick(Frame().windowHandle(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_TRUE(RunEventsUntil([window] { return window->isActiveWindow(); }));
    QTest::keyClick(window->windowHandle(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_TRUE(
        RunEventsUntil([this] { return Frame().isActiveWindow() && Frame().View().hasFocus(); }));
    EXPECT_EQ(view::TheView().zoom, zoom);
}

TEST_F(NavigatorsTest, ClosestTakesTheEarlierOfTwoMarkersAtTheSameDistance) {
    // Seen from the origin the distances are 300000, 100000 and 100000. Markers 2 and 3 tie, and
    // the earlier one in the list has to win.
    for (const std::int32_t x : {300000, -100000, 100000}) {
        Markers().items.push_back(MakeErrorMarker(2, {x, 0}));
    }
    view::ShowMarkersNavigator(view::TheNavigator(), true, view::kNavigatorLayerCompare, "DFM",
                               "error");
    ASSERT_NE(view::CurrentNavigatorWindow(), nullptr);
    EXPECT_EQ(Caption(), "DFM: 1/3 errors");
    // Closest measures from the last picked point, so the test sets that point directly instead of
    // clicking in the view.
    view::ThePickState().pickPoint = {0, 0};
    Press("C&losest");
    EXPECT_EQ(Caption(), "DFM: 2/3 errors");
    EXPECT_EQ(view::TheView().centre, (lPOINT{-100000, 0}));
}

// The report is read from the viewer the button opens: a second layer is
// named only where the marker has one.
TEST_F(NavigatorsTest, ReportListsEachMarkersDescription) {
    Markers().items.push_back(MakeErrorMarker(3, {100000, 0}));
    GX_MARKER pair = MakeErrorMarker(3, {200000, 0});
    // A second layer turns "Layer 3" into "Layers 3 & 5" in the report, and the marker's text
    // follows the position after a full stop.
    pair.second = 5;
    pair.text = "too close";
    Markers().items.push_back(pair);
    view::ShowMarkersNavigator(view::TheNavigator(), true, view::kNavigatorLayerCompare, "Compare",
                               "difference");
    ASSERT_NE(view::CurrentNavigatorWindow(), nullptr);
    QString report;
    // The viewer is modal and holds up the click that opens it, so opening and reading are
    // separate steps, each run once its condition is true.
    UserSteps steps;
    steps
        .Then(
            "Report...", [] { return TopWindow() == nullptr; },
            [] { ClickOn(Button("Report...")); })
        .Then(
            "the report",
            [] { return dynamic_cast<CShowTextDialog*>(QApplication::activeModalWidget()); },
            [&report] {
                auto* viewer = dynamic_cast<CShowTextDialog*>(QApplication::activeModalWidget());
                if (viewer == nullptr) {
                    return;
                }
                // The text is copied out before Escape closes the viewer, which also lets the
                // click that opened it return.
                report = viewer->TextEdit().toPlainText();
                PressKey(*viewer, Qt::Key_Escape);
            });
    ASSERT_EQ(steps.Run(), "");
    // The positions are formatted with the program's own function, so the expected text follows
    // the current units. The first marker has no text of its own and its line ends after the
    // position.
    EXPECT_EQ(report.toStdString(),
              "Layer 3: " + FormatPointInUnits(100000, 0, " ", false) +
                  "\nLayers 3 & 5: " + FormatPointInUnits(200000, 0, " ", false) + ". too close\n");
}

} // namespace

} // namespace kv
