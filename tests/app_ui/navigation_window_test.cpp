/*
 * Opens the navigation window over the main window and drives it with synthetic mouse and key
 * events, then checks the view's centre and zoom, the pixels drawn, and the window's place and
 * focus. Most tests share a fixture that loads a sample board, fits it and waits until the job
 * extents are complete, because the picture and the conversion between pixels and board units
 * depend on them. Expected points are converted with ToUnits before the mouse event that changes
 * the view. The last test uses a plain shell without a board, since it looks only at where the
 * window first appears.
 */
#include "app/document/open_document.hpp"
#include "app/menus/command_ids.hpp"
#include "platform/ui/modeless_windows.hpp"
#include "sample_skip.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/input/job_extents.hpp"
#include "view/navigation/screen_metrics.hpp"
#include "view/navigation/view_state.hpp"
#include "view/ui/navigation_window.hpp"
#include "view/ui/view_window.hpp"

#include <QCoreApplication>
#include <QImage>
#include <QMenuBar>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <gtest/gtest.h>

namespace kv::view {
namespace {

// The board open and fitted, the navigation window opened with Shift+F12
// over the main window once the job extents are known.
class NavigationWindowTest : public ShellTest {
protected:
    // The order matters: the main window gets its size before the board is fitted, and the fitted
    // view is painted before the navigation window opens. A failed ASSERT here ends the setup, and
    // the test body is then not run.
    void SetUp() override {
        KV_SKIP_WITHOUT_SAMPLES();
        ASSERT_TRUE(Start());
        Frame().resize(900, 700);
        ASSERT_TRUE(OpenDocumentFile(SampleBoardPath("kicad-older/chibi_2024-F.Cu.gbr")));
        ASSERT_TRUE(Frame().Commands().Run(kCmdShowAllData));
        Frame().View().viewport()->repaint();
        PressKey(Frame(), Qt::Key_F12, Qt::ShiftModifier);
        ASSERT_NE(NavigationWindow(), nullptr);
        // The extents are gathered in steps while events run, so the event loop is kept going
        // until no more steps are wanted.
        ASSERT_TRUE(RunEventsUntil([] { return !JobExtentsWantSteps(); }));
        Nav().resize(300, 220);
        ASSERT_TRUE(RunEventsUntil([this] { return Nav().windowHandle()->isExposed(); }));
        // The scroll bars shown once the extents are known resize the view:
        // the window is fitted to the view's final window before a test reads it.
        QCoreApplication::processEvents();
        Nav().repaint();
    }

    // Valid only while the window is open. After Escape the pointer is null until Shift+F12 opens
    // a window again.
    CNavigationWindow& Nav() { return *NavigationWindow(); }
    QImage Picture() {
        // Painting first brings the picture up to date with the latest state. The RGB32 format
        // gives pixels with full alpha that compare directly with the colour constants. Tests
        // index the picture with window coordinates, which match while the device pixel ratio is
        // 1.
        Nav().repaint();
        return Nav().grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QWindow* NavWindow() { return Nav().windowHandle(); }
    // The drag needed to leave a click: 1.4 mm on screen, and a margin.
    static int DragPixels() {
        // At 4 pixels per mm, 1.4 mm is 5.6 pixels, rounded to 6, and the margin of 4 makes it 10.
        return static_cast<int>(std::lround(1.4 * ScreenMetrics().pixelsPerMm.x)) + 4;
    }
    static bool Near(QPoint a, QPoint b) {
        return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1;
    }
};

TEST_F(NavigationWindowTest, ShowsTheGreenExtentsAndTheBlackViewOutline) {
    const lRECT extents = GetJobExtents();
    ASSERT_FALSE(extents.IsInverted());
    const QImage picture = Picture();
    // The sums are made in 64 bits because two large coordinates can exceed 32 bits: 2,000,000,000
    // + 2,100,000,000 does not fit, though its half, 2,050,000,000, does.
    const QPoint middle = Nav().ToWindow(
        {static_cast<std::int32_t>((std::int64_t{extents.minx} + extents.maxx) / 2),
         static_cast<std::int32_t>((std::int64_t{extents.miny} + extents.maxy) / 2)});
    EXPECT_EQ(picture.pixel(middle), kNavExtentsColour);
    const QRect outline = Nav().ViewOutline();
    ASSERT_TRUE(picture.rect().contains(outline));
    // The middle row and column are used to stay away from the corners. QRect's right() is the
    // last column inside the rectangle, so both side lines are read exactly where they are drawn.
    const int row = outline.center().y();
    EXPECT_EQ(picture.pixel(outline.left(), row), kNavOutlineColour);
    EXPECT_EQ(picture.pixel(outline.right(), row), kNavOutlineColour);
    EXPECT_EQ(picture.pixel(outline.center().x(), outline.top()), kNavOutlineColour);
    // Just outside the left side the colour must differ, which shows that the line itself was
    // found and not a larger black area.
    EXPECT_NE(picture.pixel(outline.left() - 2, row), kNavOutlineColour);
}

// Open in the modeless list and checked; Esc closes it, and Shift+F12 over
// the main window opens it again where it was.
TEST_F(NavigationWindowTest, EscClosesItAndShiftF12OpensItAgain) {
    Frame().Commands().UpdateEnablers();
    EXPECT_TRUE(Frame().Commands().Find(kCmdToggleNavigation)->isChecked());
    EXPECT_EQ(platform::ModelessWindows().Count(), 1);
    // Where the user moved it, well inside the screen.
    Nav().move(150, 130);
    // The move is processed before the geometry is read, so the remembered place is the one the
    // window really has.
    RunQueuedEvents();
    const QRect placed = Nav().geometry();
    QTest::keyClick(NavWindow(), Qt::Key_Escape);
    EXPECT_EQ(NavigationWindow(), nullptr);
    EXPECT_EQ(platform::ModelessWindows().Count(), 0);
    Frame().activateWindow();
    // Shift+F12 is meant for the main window, so the test waits until the focus has left the
    // closed window and arrived there.
    ASSERT_TRUE(RunEventsUntil(
        [this] { return QGuiApplication::focusWindow() == Frame().windowHandle(); }));
    PressKey(Frame(), Qt::Key_F12, Qt::ShiftModifier);
    ASSERT_NE(NavigationWindow(), nullptr);
    EXPECT_EQ(Nav().geometry(), placed);
}

TEST_F(NavigationWindowTest, AClickOrAFlatDragCentresTheViewAndKeepsTheZoom) {
    const double zoom = TheView().zoom;
    const QPoint at = Nav().ViewOutline().center() + QPoint(30, 20);
    const lPOINT clicked = Nav().ToUnits(at);
    QTest::mouseClick(NavWindow(), Qt::LeftButton, {}, at);
    EXPECT_EQ(TheView().centre, clicked);
    EXPECT_EQ(TheView().zoom, zoom);

    // Read again because the click above has moved the view, and the outline with it.
    const QPoint start = Nav().ViewOutline().center();
    // Three times the drag distance sideways but nothing vertically: clearly a drag, yet without a
    // height to zoom to. The view must then be centred on the point of release.
    const QPoint end = start + QPoint(3 * DragPixels(), 0);
    const lPOINT released = Nav().ToUnits(end);
    QTest::mousePress(NavWindow(), Qt::LeftButton, {}, start);
    QTest::mouseMove(NavWindow(), end);
    QTest::mouseRelease(NavWindow(), Qt::LeftButton, {}, end);
    EXPECT_EQ(TheView().centre, released);
    EXPECT_EQ(TheView().zoom, zoom);
}

TEST_F(NavigationWindowTest, ADragBothWaysShowsOnlyTheRubberRectangleThenZoomsToIt) {
    const double zoom = TheView().zoom;
    const QRect outline = Nav().ViewOutline();
    // With a drag distance of 10 pixels, the box runs from 10 left and 10 above the centre to 10
    // right and 7 below, so it is 20 by 17 pixels and large enough both ways to count as a
    // rectangle.
    const QPoint start = outline.center() - QPoint(DragPixels(), DragPixels());
    const QPoint end = outline.center() + QPoint(DragPixels(), DragPixels() / 2 + 2);
    const lPOINT topLeft = Nav().ToUnits(start);
    const lPOINT bottomRight = Nav().ToUnits(end);
    QTest::mousePress(NavWindow(), Qt::LeftButton, {}, start);
    QTest::mouseMove(NavWindow(), end);
    // Taken with the button still down. The old outline must be gone from its left side, and two
    // corners of the dragged box must show the outline colour instead.
    const QImage dragging = Picture();
    EXPECT_NE(dragging.pixel(outline.left(), outline.center().y()), kNavOutlineColour);
    EXPECT_EQ(dragging.pixel(start.x(), end.y()), kNavOutlineColour);
    EXPECT_EQ(dragging.pixel(end), kNavOutlineColour);
    QTest::mouseRelease(NavWindow(), Qt::LeftButton, {}, end);
    const VIEW_STATE& view = TheView();
    EXPECT_GT(view.zoom, zoom);
    EXPECT_EQ(view.centre,
              (lPOINT{(topLeft.x + bottomRight.x) / 2, (topLeft.y + bottomRight.y) / 2}));
    // The dragged box fills the view in its tighter direction.
    const double width = bottomRight.x - topLeft.x;
    // Board y grows upwards while window y grows downwards, so the top has the larger value and
    // this difference is positive.
    const double height = topLeft.y - bottomRight.y;
    // maxPixel is the last pixel index, hence the 1 added. With 800 by 600 pixels, a box of 100 by
    // 50 units and one pixel per unit, the ratios are 8 and 12, and the smaller, 8, keeps the
    // whole box in view.
    EXPECT_DOUBLE_EQ(view.zoom,
                     std::min((view.maxPixel.x + 1.0) / (width * view.pixelsPerUnit.x),
                              (view.maxPixel.y + 1.0) / (height * view.pixelsPerUnit.y)));
}

TEST_F(NavigationWindowTest, CtrlPageUpGivesTheViewTheFocusWithoutZooming) {
    Nav().activateWindow();
    ASSERT_TRUE(RunEventsUntil([this] { return QGuiApplication::focusWindow() == NavWindow(); }));
    const double zoom = TheView().zoom;
    QTest::keyClick(NavWindow(), Qt::Key_PageUp, Qt::ControlModifier);
    ASSERT_TRUE(RunEventsUntil([this] { return Frame().View().hasFocus(); }));
    // Runs what is still queued, so that a zoom arriving late would be seen by the comparison.
    RunQueuedEvents();
    EXPECT_EQ(TheView().zoom, zoom);
}

// The first window of a run opens in the view's top right corner, clear of
// the menu bar and the tool bars.
class NavigationFirstOpening : public ShellTest {};

TEST_F(NavigationFirstOpening, OpensInTheViewsTopRightCorner) {
    ASSERT_TRUE(Start());
    Frame().resize(900, 700);
    // The place of the window is kept from one opening to the next, so it is cleared here;
    // otherwise an earlier test could decide where this one opens.
    SetNavigationWindowPlacement({});
    PressKey(Frame(), Qt::Key_F12, Qt::ShiftModifier);
    ASSERT_NE(NavigationWindow(), nullptr);
    ASSERT_TRUE(RunEventsUntil([] { return NavigationWindow()->windowHandle()->isExposed(); }));
    const QRect window = NavigationWindow()->frameGeometry();
    const QWidget& view = Frame().View();
    // Mapped to screen coordinates to match frameGeometry, which also includes the window's title
    // bar and borders.
    const QRect viewArea(view.mapToGlobal(QPoint(0, 0)), view.size());
    EXPECT_TRUE(viewArea.contains(window));
    // Screen y grows downwards, so the top right corner means a larger x and a smaller y than the
    // middle of the view.
    EXPECT_GT(window.center().x(), viewArea.center().x());
    EXPECT_LT(window.center().y(), viewArea.center().y());
    const QMenuBar& bar = *Frame().menuBar();
    EXPECT_FALSE(window.intersects(QRect(bar.mapToGlobal(QPoint(0, 0)), bar.size())));
}

} // namespace
} // namespace kv::view
