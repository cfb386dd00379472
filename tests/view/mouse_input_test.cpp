#include "foundation/services.hpp"
#include "view/input/crosshair_steps.hpp"
#include "view/input/mouse_drag.hpp"
#include "view/input/scroll_bars.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_pan.hpp"
#include "view/navigation/view_position.hpp"
#include "view/overlays/crosshair_move.hpp"
#include "view/overlays/screen_grid.hpp"
#include "view_fixture.hpp"

#include <gtest/gtest.h>
#include <optional>

namespace kv::view {

namespace {

// Hooks that count the crosshair's redraws and keep the pointer warps.
class CrosshairHooks final : public RecordingViewHooks {
public:
    void CrosshairMoved() override { ++redraws; }
    void WarpPointer(lPOINT pixel) override { warpedTo = pixel; }

    int redraws = 0;
    // Empty means no warp took place, which a plain point could not tell from a warp to 0, 0.
    // Tests reset it between moves.
    std::optional<lPOINT> warpedTo;
};

// Reports a view window that exists, with a focus the tests can take away.
class OpenView final : public ViewServices {
public:
    bool ViewWindowExists() override { return true; }
    bool ViewHasFocus() override { return focused; }
    bool focused = true;
};

class CrosshairMoveTest : public ViewTest {
protected:
    CrosshairMoveTest() {
        SetViewHooks(&crosshair);
        SetViewServices(&window);
        // A move compares its pixel with this one to decide on a redraw, so it has to match the
        // crosshair's starting point.
        view.crosshairPixel = UnitsToPixel(view, 0, 0);
    }
    // The window is a member of the fixture, so the pointer to it is withdrawn before it is
    // destroyed.
    ~CrosshairMoveTest() override { SetViewServices(nullptr); }

    CrosshairHooks crosshair;
    OpenView window;
};

TEST_F(CrosshairMoveTest, RedrawsOnlyWhenThePixelChanges) {
    ASSERT_TRUE(MoveCrosshair(view, 600, 300, CrosshairPoint::Pixel));
    EXPECT_EQ(view.crosshair, PixelToUnits(view, 600, 300));
    EXPECT_EQ(view.crosshairPixel, (lPOINT{600, 300}));
    EXPECT_EQ(crosshair.redraws, 1);
    // The same pixel keeps the point; a database point on the same pixel
    // moves the point but draws nothing.
    ASSERT_TRUE(MoveCrosshair(view, 600, 300, CrosshairPoint::Pixel));
    // One database unit is far less than a pixel at this zoom, so the point changes while the
    // pixel stays at 600, 300.
    const lPOINT nearby{view.crosshair.x + 1, view.crosshair.y};
    ASSERT_TRUE(MoveCrosshair(view, nearby.x, nearby.y, CrosshairPoint::Database));
    EXPECT_EQ(view.crosshair, nearby);
    EXPECT_EQ(crosshair.redraws, 1);
    EXPECT_FALSE(crosshair.warpedTo);
}

// While the grid snaps an arrow goes to the next grid point ahead, a whole
// grid step when the nearest one is behind; Shift keeps the pixel step.
TEST_F(CrosshairMoveTest, ArrowsStepToTheNextGridPointWhileTheGridSnaps) {
    // The grid is shared by the whole program, so it is copied here and put back at the end.
    const SCREEN_GRID savedGrid = TheGrid();
    TheGrid().snaps = true;
    TheGrid().spacing = {1000000, 1000000};
    view.crosshair = {0, 0};
    ASSERT_TRUE(MoveCrosshairByStep(view, false, 0.0, kPanRight));
    EXPECT_EQ(view.crosshair, (lPOINT{1000000, 0}));
    ASSERT_TRUE(MoveCrosshairByStep(view, false, 0.0, kPanDown));
    EXPECT_EQ(view.crosshair, (lPOINT{1000000, -1000000}));
    // With Shift the step is one pixel, so the crosshair leaves the grid: x drops from 1000000 by
    // the units of a single pixel.
    ASSERT_TRUE(MoveCrosshairByStep(view, true, 0.0, kPanLeft));
    EXPECT_EQ(view.crosshair, (lPOINT{1000000 - PixelCountToUnits(view, 1).x, -1000000}));
    TheGrid() = savedGrid;
}

// An arrow step past the window stays put, unless the pan-into-margins
// option centres the view on the new point.
TEST_F(CrosshairMoveTest, AnArrowPastTheWindowPansOnlyWithTheOption) {
    // One unit inside the right edge, so a step of even one pixel leads out of the window.
    const lPOINT edge{view.visibleWindow.maxx - 1, 0};
    view.crosshair = edge;
    EXPECT_FALSE(MoveCrosshairByStep(view, false, 0.0, kPanRight));
    EXPECT_EQ(view.crosshair, edge);
    SetPanIntoMarginsOption(true);
    EXPECT_TRUE(MoveCrosshairByStep(view, false, 0.0, kPanRight));
    SetPanIntoMarginsOption(false);
    const lPOINT stepped{edge.x + PixelCountToUnits(view, kArrowStepPixels).x, 0};
    EXPECT_EQ(view.crosshair, stepped);
    EXPECT_EQ(view.centre, stepped);
}

// The move succeeds although the point asked for is not reached, so a true result does not mean
// the crosshair is at that point.
TEST_F(CrosshairMoveTest, OutsideTheWindowTheCentreIsTaken) {
    ASSERT_TRUE(MoveCrosshair(view, 900000000, 0, CrosshairPoint::Database));
    EXPECT_EQ(view.crosshair, view.centre);
}

// Zoomed out fully, the corner pixel stands for a point beyond the coordinate range. Unlike a
// database point outside the window, it is refused and the centre is not taken instead.
TEST_F(CrosshairMoveTest, APixelPastTheRangeChangesNothing) {
    SetZoom(view, MinZoom(view), false);
    const lPOINT before = view.crosshair;
    EXPECT_FALSE(MoveCrosshair(view, 0, 0, CrosshairPoint::Pixel));
    EXPECT_EQ(view.crosshair, before);
    EXPECT_EQ(crosshair.redraws, 0);
}

// The pixel 100, 700 is turned into units and must come back as the same pixel for the warp.
// Without the focus the crosshair still moves, but the pointer is left alone.
TEST_F(CrosshairMoveTest, FollowingTheMouseWarpsThePointerWithTheFocusOnly) {
    crosshair.followsMouse = true;
    const lPOINT point = PixelToUnits(view, 100, 700);
    ASSERT_TRUE(MoveCrosshair(view, point.x, point.y, CrosshairPoint::Database));
    ASSERT_TRUE(crosshair.warpedTo);
    EXPECT_EQ(*crosshair.warpedTo, (lPOINT{100, 700}));
    crosshair.warpedTo.reset();
    window.focused = false;
    ASSERT_TRUE(MoveCrosshair(view, 0, 0, CrosshairPoint::Database));
    EXPECT_FALSE(crosshair.warpedTo);
    // A pixel comes from the mouse itself: no warp.
    window.focused = true;
    ASSERT_TRUE(MoveCrosshair(view, 10, 10, CrosshairPoint::Pixel));
    EXPECT_FALSE(crosshair.warpedTo);
}

using MouseInputTest = ViewTest;

// The drag goes 30 pixels right and 10 up. The centre moves the opposite way in x, and down in y,
// since pixels count downwards and units upwards. The anchor follows the mouse, so repeating the
// same position is a pan of nothing and returns false.
TEST_F(MouseInputTest, APanMovesTheCentreByThePixelsOverTheScale) {
    MOUSE_DRAG drag{kMouseLeftDown | kMousePanDrag, {500, 400}};
    ASSERT_TRUE(PanByMouseDelta(view, drag, {530, 390}));
    EXPECT_EQ(view.centre,
              (lPOINT{RoundClamped(-30 / view.scale.x), RoundClamped(-10 / view.scale.y)}));
    EXPECT_EQ(drag.anchor, (lPOINT{530, 390}));
    EXPECT_FALSE(PanByMouseDelta(view, drag, {530, 390}));
    // From the anchor at x 530, a drag to 0 would push the centre right past the coordinate range.
    // The pan is refused as a whole, not cut short at the limit.
    SetCentre(view, 999990000, 0);
    EXPECT_FALSE(PanByMouseDelta(view, drag, {0, 390}));
    EXPECT_EQ(view.centre, (lPOINT{999990000, 0}));
}

// The sign of the delta gives the direction and the option reverses it, so setting the option and
// turning the other way cancel out.
TEST_F(MouseInputTest, TheWheelZoomsByItsDirectionAndTheOption) {
    MOUSE_OPTIONS options;
    EXPECT_TRUE(WheelZoomsIn(120, options));
    EXPECT_FALSE(WheelZoomsIn(-120, options));
    options.wheelForwardsZoomsOut = true;
    EXPECT_FALSE(WheelZoomsIn(120, options));
    EXPECT_TRUE(WheelZoomsIn(-120, options));
}

// A page takes a delta of at least 360 either way, and 359 is still a line. Larger deltas stay one
// page, as -720 shows, and 0 counts as up.
TEST_F(MouseInputTest, WheelDeltasGiveLinesOrPages) {
    const struct {
        int delta;
        ScrollCode code;
    } cases[] = {{0, kScrollLineUp},      {120, kScrollLineUp},    {359, kScrollLineUp},
                 {360, kScrollPageUp},    {-120, kScrollLineDown}, {-359, kScrollLineDown},
                 {-360, kScrollPageDown}, {-720, kScrollPageDown}};
    for (const auto& c : cases) {
        EXPECT_EQ(WheelScrollCode(c.delta), c.code) << c.delta;
    }
}

// Extents far apart pass the int32_t range in the bars' units.
TEST_F(MouseInputTest, BarsSpanTheExtentsGrownByHalfTheWindowIn64Bits) {
    const lRECT extents{-2000000000, -1000, 2000000000, 1000};
    const lRECT& w = view.visibleWindow;
    const std::int64_t width = static_cast<std::int64_t>(w.maxx) - w.minx;
    const SCROLL_BAR h = ScrollBarFor(view, extents, kHorizontalBar);
    // The extents are 4000000000 wide, above the int32_t limit of 2147483647. Half the window is
    // added on both sides with integer division, so an odd width loses a unit: 1001 adds 1000.
    EXPECT_EQ(h.max, 4000000000 + width / 2 * 2);
    EXPECT_EQ(h.page, width);
    EXPECT_EQ(h.pos, w.minx - (extents.minx - width / 2));
    const SCROLL_BAR v = ScrollBarFor(view, extents, kVerticalBar);
    const std::int64_t height = static_cast<std::int64_t>(w.maxy) - w.miny;
    // The vertical bar counts from the top down while y grows upwards, so the position is the
    // distance from the grown upper edge to the top of the window.
    EXPECT_EQ(v.pos, extents.maxy + height / 2 - w.maxy);
    // The centre the position stands for is the centre shown.
    EXPECT_EQ(ScrolledCentre(view, extents, kHorizontalBar, h.pos).x, view.centre.x);
    EXPECT_EQ(ScrolledCentre(view, extents, kVerticalBar, v.pos).y, view.centre.y);
}

// A line is a tenth of the page, 100 here, and a page step is 900, which leaves a tenth of the old
// view in sight. Positions end at 9000, the maximum less one page, so a thumb at 20000 is held
// there.
TEST_F(MouseInputTest, CodesStepByShareOfThePageWithinTheRange) {
    const SCROLL_BAR bar{10000, 1000, 5000};
    const struct {
        ScrollCode code;
        std::int64_t track;
        std::int64_t pos;
    } cases[] = {{kScrollLineUp, 0, 4900},    {kScrollLineDown, 0, 5100},
                 {kScrollPageUp, 0, 4100},    {kScrollPageDown, 0, 5900},
                 {kScrollThumbTrack, 77, 77}, {kScrollThumbPosition, 20000, 9000},
                 {kScrollTop, 0, 0},          {kScrollBottom, 0, 9000},
                 {kScrollEnd, 0, 5000}};
    for (const auto& c : cases) {
        EXPECT_EQ(ScrolledPosition(bar, c.code, c.track), c.pos) << c.code;
    }
    // 50 less a page step of 900 would be -850, so the position stops at 0.
    EXPECT_EQ(ScrolledPosition({10000, 1000, 50}, kScrollPageUp, 0), 0);
    EXPECT_FALSE(ScrollCodeMovesView(kScrollEnd, true));
    // The flag decides whether the view follows the thumb during the drag. When it is off, the
    // final thumb position still moves the view.
    EXPECT_FALSE(ScrollCodeMovesView(kScrollThumbTrack, false));
    EXPECT_TRUE(ScrollCodeMovesView(kScrollThumbTrack, true));
    EXPECT_TRUE(ScrollCodeMovesView(kScrollThumbPosition, false));
}

} // namespace

} // namespace kv::view
