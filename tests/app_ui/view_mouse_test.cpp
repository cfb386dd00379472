/*
 * Sends mouse, wheel and key events to the main window and checks how the view pans, zooms,
 * scrolls, frames and selects. Load opens the sample board with the viewport brought to 800 x 600,
 * which the pixel positions in the tests rely on. Expected results are mostly worked out from the
 * live view state: Moved turns pixels into a new centre, and the frame tests run the area pass
 * over the same box for comparison. Mouse options, drag, tool and recorder are process-wide, so
 * the fixture resets them when it is destroyed.
 */
#include "app/document/open_document.hpp"
#include "app/menus/command_ids.hpp"
#include "app/shell/app_messages.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/traversal.hpp"
#include "macro/macro_recorder.hpp"
#include "sample_skip.hpp"
#include "shell_fixture.hpp"
#include "view/colours/layer_colors.hpp"
#include "view/input/mouse_drag.hpp"
#include "view/input/tool_state.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_position.hpp"
#include "view/overlays/crosshair_move.hpp"
#include "view/overlays/rubber_frame.hpp"
#include "view/selection/area_selection.hpp"
#include "view/selection/current_state.hpp"
#include "view/selection/selection_automation.hpp"
#include "view/ui/view_window.hpp"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>
#include <string>

namespace kv::view {
namespace {

// The program's main window on kicad-older, fitted, the view 800 x 600 and
// focused; the mouse goes to the main window's QWindow as the window system
// sends it.
class ViewMouseTest : public ShellTest {
protected:
    ViewMouseTest() {
        // EXPECT rather than ASSERT, because a fatal assertion contains a return that a
        // constructor cannot hold. The options are reset after Start, so that nothing set while
        // starting carries over.
        EXPECT_TRUE(Start());
        MouseOptions() = MOUSE_OPTIONS{};
    }
    // A destructor runs even when an ASSERT has cut the test short, so a press without its
    // release, or a tool still active, does not leak into the next test. It runs before the base
    // class is taken down.
    ~ViewMouseTest() override {
        MouseOptions() = MOUSE_OPTIONS{};
        TheMouseDrag() = MOUSE_DRAG{};
        Tools() = {};
        SetCrosshairFollowsMouseOption(false);
        TheMacroRecorder().Reset();
    }

    CZorb7View& View() { return Frame().View(); }
    QWindow* Window() { return Frame().windowHandle(); }

    void Load() {
        const QSize wanted(800, 600);
        // The frame is larger than the viewport by its menus and bars, so it grows by what the
        // viewport lacks: a viewport of 780 x 540 adds 20 x 60 to the frame. The layout may answer
        // with a different size, hence up to four rounds.
        for (int i = 0; i < 4 && View().viewport()->size() != wanted; ++i) {
            Frame().resize(Frame().size() + wanted - View().viewport()->size());
            RunQueuedEvents();
        }
        ASSERT_TRUE(OpenDocumentFile(SampleBoardPath("kicad-older")));
        Frame().activateWindow();
        ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        View().setFocus();
        // repaint() paints at once instead of waiting for the event loop, so the view has been
        // drawn before the test reads its surface or sends input.
        View().viewport()->repaint();
    }

    // A view pixel in the main window.
    QPoint At(int x, int y) { return View().viewport()->mapTo(&Frame(), QPoint(x, y)); }

    // QTest has no wheel, and the offscreen platform takes no outside input:
    // the turn goes to the main window's QWindow as the platform would hand
    // it over. The real X wheel is driven in app_ui-xvfb-open-board.
    void Wheel(int x, int y, QPoint delta, Qt::KeyboardModifiers keys) {
        const QPointF inWindow = At(x, y);
        // postEvent takes ownership of the event. The pixel delta is left empty and the turn goes
        // in as the angle delta, where 120 is one notch of a usual wheel.
        QCoreApplication::postEvent(
            Window(), new QWheelEvent(inWindow, Frame().mapToGlobal(inWindow), QPoint(), delta,
                                      Qt::NoButton, keys, Qt::NoScrollPhase, false));
        RunQueuedEvents();
        // The first round delivers the wheel event; the second lets anything posted while handling
        // it run too.
        RunQueuedEvents();
    }

    // Gives the point that lies dx, dy pixels from a point, dividing by the scale in pixels per
    // unit. At a scale of 0.01, 50 pixels are 5000 units. Each axis uses its own scale and is
    // rounded separately.
    static lPOINT Moved(lPOINT from, int dx, int dy) {
        const VIEW_STATE& view = TheView();
        return {static_cast<std::int32_t>(from.x + RoundWide(dx / view.scale.x)),
                static_cast<std::int32_t>(from.y + RoundWide(dy / view.scale.y))};
    }
};

TEST_F(ViewMouseTest, CtrlAltDragMovesTheCentreByThePixelsOverTheScale) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    // With live dragging the centre follows each mouse move; without it the centre stays put until
    // the button is released.
    for (const bool live : {true, false}) {
        MouseOptions().dragViewLive = live;
        const lPOINT start = TheView().centre;
        QTest::mousePress(Window(), Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier,
                          At(400, 300));
        QTest::mouseMove(Window(), At(430, 280));
        const lPOINT halfway = live ? Moved(start, -30, -20) : start;
        EXPECT_EQ(TheView().centre, halfway) << live;
        QTest::mouseRelease(Window(), Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier,
                            At(450, 290));
        // The release is 20 right and 10 down of the last move. The live case adds that to the
        // halfway centre, so both steps are rounded as the view rounds them; the other case makes
        // one step of 50 right and 10 up. The centre moves against the drag in x.
        EXPECT_EQ(TheView().centre, live ? Moved(halfway, -20, 10) : Moved(start, -50, -10))
            << live;
    }
}

TEST_F(ViewMouseTest, ShiftCtrlClicksZoomAboutThePixelWithoutAMenu) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    VIEW_STATE& view = TheView();
    const double zoom = view.zoom;
    // Taken before the click, because the zoom changes which board point lies under the pixel.
    const lPOINT point = PixelToUnits(view, 200, 150);
    QTest::mouseClick(Window(), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier,
                      At(200, 150));
    EXPECT_DOUBLE_EQ(view.zoom, zoom * kZoomStepFactor);
    EXPECT_EQ(view.centre, point);

    const lPOINT other = PixelToUnits(view, 600, 450);
    // The right button undoes one zoom step, so the zoom comes back to its first value while the
    // centre goes to the newly clicked point.
    QTest::mouseClick(Window(), Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier,
                      At(600, 450));
    // A context menu could be opened by a queued event, so the queue is emptied before looking for
    // a popup.
    RunQueuedEvents();
    EXPECT_DOUBLE_EQ(view.zoom, zoom);
    EXPECT_EQ(view.centre, other);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// A drag that would pan, made while another window is active, only brings
// the main window back; the same drag then pans.
TEST_F(ViewMouseTest, TheClickThatActivatesTheWindowOnlyActivatesIt) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    MouseOptions().dragViewLive = true;
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(RunEventsUntil([&] { return other.isActiveWindow(); }));
    const lPOINT start = TheView().centre;
    // One lambda for both drags, so the window's activation is the only thing that differs between
    // them.
    const auto drag = [&] {
        QTest::mousePress(Window(), Qt::LeftButton, Qt::NoModifier, At(400, 300));
        QTest::mouseMove(Window(), At(440, 300));
        QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier, At(440, 300));
    };
    drag();
    EXPECT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    EXPECT_TRUE(View().hasFocus());
    // Had the activating press also begun a pan, the centre would already be 40 pixels away.
    EXPECT_EQ(TheView().centre, start);
    drag();
    EXPECT_EQ(TheView().centre, Moved(start, -40, 0));
}

TEST_F(ViewMouseTest, TheWheelScrollsByShareOfThePageOrZoomsWithCtrl) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    ShellService().PostAppMessage(kMsgShowScrollBars, 1);
    // The message is posted, so the bars appear later; a maximum above 0 shows that the range has
    // been set.
    ASSERT_TRUE(RunEventsUntil([&] { return View().ScrollBar(kHorizontalBar).max > 0; }));
    EXPECT_TRUE(View().horizontalScrollBar()->isVisible());
    VIEW_STATE& view = TheView();
    // One notch scrolls a tenth of the page, but three notches at once scroll nine tenths, not
    // three. Shift turns the scroll sideways.
    const struct {
        int delta;
        Qt::KeyboardModifiers keys;
        double share;
    } cases[] = {{120, Qt::NoModifier, 0.1},
                 {-120, Qt::NoModifier, -0.1},
                 {360, Qt::NoModifier, 0.9},
                 {-360, Qt::NoModifier, -0.9},
                 {120, Qt::ShiftModifier, 0.1}};
    ASSERT_TRUE(Frame().Commands().Run(kCmdShowAllData));
    const double fitted = view.zoom;
    const lPOINT middle = view.centre;
    for (const auto& c : cases) {
        // Pages of data each way: no scroll reaches an end.
        SetView(view, fitted * 10, middle.x, middle.y, true, false);
        View().viewport()->repaint();
        const bool across = c.keys == Qt::ShiftModifier;
        // Read after the view is set and repainted, so the page belongs to the new zoom.
        const std::int64_t page = View().ScrollBar(across ? kHorizontalBar : kVerticalBar).page;
        const lPOINT before = view.centre;
        Wheel(400, 300, QPoint(0, c.delta), c.keys);
        ASSERT_TRUE(RunEventsUntil([&] { return view.centre != before; })) << c.delta;
        // The page is in database units: a page of 1000 with a share of 0.9 must move the centre
        // by 900. Turning the wheel forward raises y, or lowers x with Shift, hence the minus sign
        // on dx below.
        const std::int64_t moved = RoundWide(c.share * static_cast<double>(page));
        const std::int64_t dx = static_cast<std::int64_t>(view.centre.x) - before.x;
        const std::int64_t dy = static_cast<std::int64_t>(view.centre.y) - before.y;
        // The bar's middle and the centre pixel lie less than a pixel apart.
        EXPECT_NEAR(static_cast<double>(across ? -dx : dy), static_cast<double>(moved),
                    1 / view.scale.x + 1)
            << c.delta << " " << across;
        // The other axis gets no tolerance: a scroll may not shift it by even one unit.
        EXPECT_EQ(across ? dy : dx, 0) << c.delta;
        EXPECT_DOUBLE_EQ(view.zoom, fitted * 10);
    }
    // The zoom is still ten times the fitted one from the last case, so one notch with Ctrl must
    // multiply exactly that by one step.
    Wheel(400, 300, QPoint(0, 120), Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view.zoom, fitted * 10 * kZoomStepFactor);
}

// A dragged frame of the selection tool selects what the area pass selects
// over the same box; a frame under 1.5 mm of screen is a click, which wants
// no frame.
TEST_F(ViewMouseTest, TheSelectionToolsFrameSelectsWhatTheAreaPassSelects) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    // Counts over a layer set whose predicate accepts every number, so selected elements on hidden
    // layers would count as well.
    const auto selected = [] {
        return CountElementsInLayersUpTo(kSelectedBank,
                                         SET_OF_SMALL_INTS([](int) { return true; }, 0), 100000);
    };
    ASSERT_TRUE(Frame().Commands().Run(kToolSelect));
    QTest::mousePress(Window(), Qt::LeftButton, Qt::NoModifier, At(250, 150));
    // The move stops short of the release point; the frame must reach to 550, 450, where the
    // button goes up.
    QTest::mouseMove(Window(), At(450, 350));
    QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier, At(550, 450));
    const std::uint32_t framed = selected();
    // Guards the comparison below, which would also hold if both ways selected nothing.
    EXPECT_GT(framed, 0U);
    const VIEW_STATE& view = TheView();
    // Pixel rows grow downwards and database y grows upwards, so the low corner takes the larger
    // row, 450.
    const lPOINT low = PixelToUnits(view, 250, 450);
    const lPOINT high = PixelToUnits(view, 550, 150);
    // Empties the selection, so that the area pass is counted on its own and not on top of the
    // framed one.
    SelectGlobalEx(CurrentJob(), "Remove");
    ASSERT_EQ(selected(), 0U);
    AREA_SELECTION area;
    area.layers = GetActiveLayers(CurrentJob());
    area.box = lRECT{low.x, low.y, high.x, high.y};
    SelectInArea(CurrentJob(), area);
    EXPECT_EQ(selected(), framed);

    SelectGlobalEx(CurrentJob(), "Remove");
    const std::size_t shownBoxes = boxes.size();
    QTest::mousePress(Window(), Qt::LeftButton, Qt::NoModifier, At(250, 150));
    // Two pixels each way is short enough to count as a click, which must not raise a message
    // about a missing frame.
    QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier, At(252, 152));
    EXPECT_EQ(boxes.size(), shownBoxes);
}

// Tab starts the frame at the crosshair, the arrows drag its corner and a
// second Tab ends it: the selection tool then selects what the area pass
// selects over that box.
TEST_F(ViewMouseTest, TabArrowsTabFrameTheSelectionTool) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    const auto selected = [] {
        return CountElementsInLayersUpTo(kSelectedBank,
                                         SET_OF_SMALL_INTS([](int) { return true; }, 0), 100000);
    };
    const auto key = [this](Qt::Key k) { QTest::keyClick(Window(), k); };
    key(Qt::Key_S);
    // The key only posts the tool's command, so the test waits until the tool is current.
    ASSERT_TRUE(RunEventsUntil([] { return Tools().current.command == kToolSelect; }));
    VIEW_STATE& view = TheView();
    MoveCrosshair(view, 250, 150, CrosshairPoint::Pixel);
    const lPOINT first = view.crosshairPixel;
    key(Qt::Key_Tab);
    EXPECT_TRUE(TheRubberFrame().shown);
    // Twenty steps of 14 pixels take the corner 280 each way, from 250, 150 to 530, 430, which is
    // still inside the 800 x 600 view.
    for (int i = 0; i < 20; ++i) {
        key(Qt::Key_Right);
        key(Qt::Key_Down);
    }
    const lPOINT second = view.crosshairPixel;
    ASSERT_EQ(second.x - first.x, 20 * 14);
    ASSERT_EQ(second.y - first.y, 20 * 14);
    key(Qt::Key_Tab);
    EXPECT_FALSE(TheRubberFrame().shown);
    // Ending the frame leaves the tool active for another one.
    EXPECT_EQ(Tools().current.command, kToolSelect);
    const std::uint32_t framed = selected();
    EXPECT_GT(framed, 0U);

    // Down increases the pixel row and lowers database y, so the low corner combines the first x
    // with the second y.
    const lPOINT low = PixelToUnits(view, first.x, second.y);
    const lPOINT high = PixelToUnits(view, second.x, first.y);
    SelectGlobalEx(CurrentJob(), "Remove");
    ASSERT_EQ(selected(), 0U);
    AREA_SELECTION area;
    area.layers = GetActiveLayers(CurrentJob());
    area.box = lRECT{low.x, low.y, high.x, high.y};
    SelectInArea(CurrentJob(), area);
    EXPECT_EQ(selected(), framed);
}

// Ctrl takes the element out of the selection, Shift adds it, no key makes
// it the selection; each records its statement.
TEST_F(ViewMouseTest, ADoubleClickWithNoToolSelectsByTheKeysAndRecordsIt) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    ASSERT_EQ(Tools().current.command, kNoTool);
    const QImage& picture = View().Surface();
    const std::uint32_t background = ToImageColour(CurrentPalette()[0]);
    QPoint painted(-1, -1);
    // Looks for the first pixel that is not background, so the double click lands on something
    // drawn. Both loops test painted.x(), so a hit ends the two together.
    for (int row = 250; row < picture.height() && painted.x() < 0; ++row) {
        for (int x = 300; x < picture.width() && painted.x() < 0; ++x) {
            // The mask drops the alpha byte of the pixel, leaving only the colour to compare.
            if ((picture.pixel(x, row) & 0xFFFFFFU) != background) {
                painted = {x, row};
            }
        }
    }
    ASSERT_GE(painted.x(), 0);
    const auto selected = [] {
        return CountElementsInLayersUpTo(kSelectedBank,
                                         SET_OF_SMALL_INTS([](int) { return true; }, 0), 1000);
    };
    TheMacroRecorder().SetState(MacroRecorderState::Recording);
    // The three clicks hit the same pixel: the plain one selects, Ctrl must bring the count to 0
    // and Shift must bring back the same number.
    QTest::mouseDClick(Window(), Qt::LeftButton, Qt::NoModifier, At(painted.x(), painted.y()));
    const std::uint32_t picked = selected();
    EXPECT_GT(picked, 0U);
    QTest::mouseDClick(Window(), Qt::LeftButton, Qt::ControlModifier, At(painted.x(), painted.y()));
    EXPECT_EQ(selected(), 0U);
    QTest::mouseDClick(Window(), Qt::LeftButton, Qt::ShiftModifier, At(painted.x(), painted.y()));
    EXPECT_EQ(selected(), picked);
    const std::string& text = TheMacroRecorder().text;
    const std::size_t replace = text.find("SelectClosest( \"New\" )");
    const std::size_t remove = text.find("SelectClosest( \"Remove\" )");
    const std::size_t add = text.find("SelectClosest( \"Add\" )");
    // find returns npos, the largest value, for a missing statement. A missing New or Remove thus
    // fails the order checks below, but a missing Add would pass them, so it is asserted here.
    ASSERT_NE(add, std::string::npos) << text;
    EXPECT_LT(replace, remove);
    EXPECT_LT(remove, add);
}

} // namespace
} // namespace kv::view
