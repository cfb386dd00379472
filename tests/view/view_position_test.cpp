/*
 * Checks how the view is placed: centring, zooming, panning, fitting to boxes or layers, and
 * walking over data screen by screen. The calls change the one global view, and the cases read
 * back its centre, zoom, crosshair and window along with recorded beeps and redraws. At zoom 1 a
 * pixel is 25,000 units, from 100,000 units per mm at 4 pixels per mm, and the expected numbers
 * for pans and walks follow from that. Refused calls are expected to leave the centre where it
 * was.
 */
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "view/navigation/layer_zoom.hpp"
#include "view/navigation/screen_walk.hpp"
#include "view/navigation/view_pan.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_services.hpp"
#include "view/overlays/view_frame.hpp"
#include "view_fixture.hpp"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace kv::view {

namespace {

// One centimetre in the 10 nm database.
constexpr std::int32_t kCentimetre = 1000000;

using ViewPositionTest = ViewTest;

// The limits themselves are still accepted and one unit more is not. INT32_MIN is included because
// its absolute value does not fit in 32 bits.
TEST_F(ViewPositionTest, PointsOutsideTheRangeAreRefused) {
    struct Case {
        lPOINT point;
        bool redraw;
        bool accepted;
    };
    const Case cases[] = {
        {{kMaxCoordinate, -kMaxCoordinate}, true, true},
        {{kMaxCoordinate + 1, 0}, true, false},
        {{0, -kMaxCoordinate - 1}, true, false},
        {{INT32_MIN, INT32_MAX}, false, false},
        {{5 * kCentimetre, 0}, false, true},
    };
    for (const Case& c : cases) {
        for (const bool show : {false, true}) {
            // Beeps add up over the rows, so each call is judged by the difference. A refusal
            // beeps only if a redraw was asked for.
            const std::size_t beeps = Beeps();
            const lPOINT centre = view.centre;
            const bool accepted = show ? ShowPointInView(view, c.point.x, c.point.y, c.redraw)
                                       : SetView(view, 2.0, c.point.x, c.point.y, c.redraw, false);
            EXPECT_EQ(accepted, c.accepted) << c.point.x << " " << show;
            EXPECT_EQ(Beeps() - beeps, !c.accepted && c.redraw ? 1u : 0u);
            if (c.accepted) {
                EXPECT_EQ(view.crosshair, c.point);
            } else {
                EXPECT_EQ(view.centre, centre);
            }
        }
    }
}

// At zoom 1 the window reaches 12,500,000 units to each side of the centre. (1000, 2000) is well
// inside, so only the crosshair moves; 90 cm is 90,000,000 units, outside, so the view is centred
// on it.
TEST_F(ViewPositionTest, ShowPointInViewMovesOnlyTheCrosshairWhenThePointIsVisible) {
    EXPECT_TRUE(ShowPointInView(view, 1000, 2000, true));
    EXPECT_EQ(view.centre, (lPOINT{0, 0}));
    EXPECT_EQ(view.crosshairPixel, UnitsToPixel(view, 1000, 2000));
    EXPECT_TRUE(ShowPointInView(view, 90 * kCentimetre, 0, true));
    EXPECT_EQ(view.centre, (lPOINT{90 * kCentimetre, 0}));
    // The fixture's own view hides the base class member of the same name, which counts the
    // redraws, so the base has to be named.
    EXPECT_EQ(ReportingTest::view.redraws, 2);
}

// The fitted side of the box fills nine tenths of the window, so a box of 8 cm is seen in a window
// spanning 8 / 0.9, about 8.89 cm. The centre and the crosshair both go to the middle of the box.
TEST_F(ViewPositionTest, ZoomToRectFitsNinetyPercentOfTheTighterDirection) {
    struct Case {
        lRECT box;
        // Units the window's tighter direction spans after the fit.
        double span;
        lPOINT middle;
    };
    const Case cases[] = {
        // A zero-size box counts as one centimetre both ways; H is tighter.
        {{500, 700, 500, 700}, kCentimetre / 0.9, {500, 700}},
        // Wide and flat: the width decides.
        {{0, 0, 4 * kCentimetre, 0}, 4 * kCentimetre / 0.9, {2 * kCentimetre, 0}},
        {{-kCentimetre, 0, kCentimetre, 8 * kCentimetre},
         8 * kCentimetre / 0.9,
         {0, 4 * kCentimetre}},
    };
    for (const Case& c : cases) {
        ZoomToRect(view, c.box, 1, true);
        const double width = view.maxPixel.x / view.scale.x;
        const double height = view.maxPixel.y / view.scale.y;
        const bool flat = c.box.maxy == c.box.miny && c.box.maxx != c.box.minx;
        const double wide = static_cast<double>(c.box.maxx) - c.box.minx;
        const double high = static_cast<double>(c.box.maxy) - c.box.miny;
        // Works out independently which direction is tighter, by comparing units per pixel. The
        // flat test and the check for a zero height keep the division out of the degenerate boxes.
        const bool widthDecides = flat || (high != 0 && wide / width > high / height);
        EXPECT_NEAR(widthDecides ? width : height, c.span, 1.0) << c.box.maxx;
        EXPECT_EQ(view.centre, c.middle);
        EXPECT_EQ(view.crosshair, c.middle);
    }
    EXPECT_EQ(hooks.zoomMarks, 3);
}

TEST_F(ViewPositionTest, FittingDoesNothingWithoutAWindowOrABox) {
    const double zoom = view.zoom;
    ZoomToRect(view, kEmptyRect, 1, false);
    EXPECT_EQ(view.zoom, zoom);
    // The largest pixel index is the size less one, so a width of 1 gives 0 and there is no extent
    // to fit into.
    ResizeView(view, 1, 400);
    ZoomToRect(view, {0, 0, 100, 100}, 1, false);
    EXPECT_FALSE(ZoomRectToFactor(view, {0, 0, 100, 100}, 0.5, false));
    EXPECT_EQ(view.zoom, zoom);
    EXPECT_EQ(view.centre, (lPOINT{0, 0}));
}

// Positions are rounded to whole units and pixels, so the point may drift by one pixel. It is read
// again before each step, which keeps the rounding of three steps from adding up in the check.
TEST_F(ViewPositionTest, AWheelZoomKeepsThePointUnderTheMouse) {
    const lPOINT pixels[] = {{0, 0}, {1000, 800}, {137, 651}, {999, 3}, {500, 400}};
    for (const bool up : {true, false}) {
        for (const lPOINT p : pixels) {
            for (int step = 0; step < 3; ++step) {
                const lPOINT under = PixelToUnits(view, p.x, p.y);
                ZoomStep(view, up, p, ZoomStepMode::KeepPoint);
                const lPOINT after = UnitsToPixel(view, under.x, under.y);
                EXPECT_LE(std::abs(after.x - p.x), 1) << p.x << " " << up;
                EXPECT_LE(std::abs(after.y - p.y), 1) << p.y << " " << up;
            }
        }
    }
    // CrosshairFollowsMouse() answers false here, so zooming about the mouse leaves the crosshair
    // alone.
    EXPECT_EQ(view.crosshair, (lPOINT{0, 0}));
}

TEST_F(ViewPositionTest, ZoomStepModesPlaceCentreAndCrosshair) {
    hooks.followsMouse = true;
    // Must be read before the step, since the same pixel means another point once the zoom has
    // changed.
    const lPOINT under = PixelToUnits(view, 100, 100);
    ZoomStep(view, true, lPOINT{100, 100}, ZoomStepMode::KeepPoint);
    EXPECT_EQ(view.crosshair, under);
    ZoomStep(view, true, lPOINT{900, 700}, ZoomStepMode::Centre);
    EXPECT_EQ(view.centre, view.crosshair);
    // Two steps up from zoom 1, each by a factor of 1.39.
    EXPECT_DOUBLE_EQ(view.zoom, 1.39 * 1.39);
    // At the largest zoom the step changes nothing but still recentres.
    SetZoom(view, view.maxZoom, false);
    const lPOINT target = PixelToUnits(view, 10, 10);
    ZoomStep(view, true, lPOINT{10, 10}, ZoomStepMode::Centre);
    EXPECT_EQ(view.zoom, view.maxZoom);
    EXPECT_EQ(view.centre, target);
    // While drawing is suspended a step is turned down with a beep and the zoom stays as it was.
    ++view.drawSuspend;
    const std::size_t beeps = Beeps();
    ZoomStep(view, false, std::nullopt, ZoomStepMode::Centre);
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(view.zoom, view.maxZoom);
    --view.drawSuspend;
}

// The call swaps between the reference and the zoom it was called from: 7.5 goes to 3, then back
// to 7.5, then to 3 again. The zoom left behind has to be remembered for the way back.
TEST_F(ViewPositionTest, ReferenceZoomTwiceReturns) {
    SetZoom(view, 3.0, false);
    SetReferenceZoom(view);
    EXPECT_EQ(platform.StatusText(), "Reference zoom level set to 3");
    SetZoom(view, 7.5, false);
    ZoomToReference(view);
    EXPECT_DOUBLE_EQ(view.zoom, 3.0);
    ZoomToReference(view);
    EXPECT_DOUBLE_EQ(view.zoom, 7.5);
    ZoomToReference(view);
    EXPECT_DOUBLE_EQ(view.zoom, 3.0);
}

TEST_F(ViewPositionTest, ShowAllData) {
    struct Case {
        lRECT data;
        lRECT frame;
        bool includeOrigin;
        bool zoomChanges;
        lPOINT centre;
    };
    const lRECT frame{-kCentimetre, -kCentimetre, kCentimetre, kCentimetre};
    // In the second row the point at 3 cm joined with the frame from -1 to 1 cm spans -1 to 3 cm,
    // so the centre is at 1 cm. In the third the origin stretches the data to 0 to 3 cm by 0 to 2
    // cm, centred on (1.5 cm, 1 cm).
    const Case cases[] = {
        // An empty job keeps the zoom.
        {kEmptyRect, frame, true, false, {0, 0}},
        // A single point is widened by the frame first.
        {{3 * kCentimetre, 0, 3 * kCentimetre, 0}, frame, false, true, {kCentimetre, 0}},
        // Data beside the origin, which is included.
        {{kCentimetre, kCentimetre, 3 * kCentimetre, 2 * kCentimetre},
         kEmptyRect,
         true,
         true,
         {3 * kCentimetre / 2, kCentimetre}},
    };
    for (const Case& c : cases) {
        SetView(view, 1.0, 0, 0, false, false);
        // Placed off the origin first, so that its move there can be seen.
        view.crosshair = {5, 5};
        ShowAllData(view, c.data, c.frame, c.includeOrigin, false, false);
        EXPECT_EQ(view.zoom != 1.0, c.zoomChanges);
        EXPECT_EQ(view.centre, c.centre);
        // The origin is visible in every case, so the crosshair goes there.
        EXPECT_EQ(view.crosshair, (lPOINT{0, 0}));
    }
}

TEST_F(ViewPositionTest, PanByScreenFraction) {
    // The window spans 25,000,000 by 20,000,000 units at zoom 1.
    struct Case {
        int direction;
        lPOINT moved;
    };
    // A pan moves nine tenths of the window: 0.9 * 25,000,000 = 22,500,000 across and 0.9 *
    // 20,000,000 = 18,000,000 up or down. The value 3 pans like kPanUp.
    const Case cases[] = {{kPanRight, {22500000, 0}},
                          {kPanLeft, {-22500000, 0}},
                          {kPanUp, {0, 18000000}},
                          {kPanDown, {0, -18000000}},
                          {3, {0, 18000000}}};
    for (const Case& c : cases) {
        SetView(view, 1.0, 0, 0, false, false);
        ASSERT_TRUE(PanByScreenFraction(view, c.direction));
        EXPECT_EQ(view.centre, c.moved);
        EXPECT_EQ(view.crosshair, c.moved);
    }
    // Only 20,000,000 units remain before the limit and the pan needs 22,500,000, so it is refused
    // with a beep instead of being cut short.
    SetView(view, 1.0, kMaxCoordinate - 20000000, 0, false, false);
    const lPOINT centre = view.centre;
    EXPECT_FALSE(PanByScreenFraction(view, kPanRight));
    EXPECT_EQ(view.centre, centre);
    EXPECT_EQ(Beeps(), 1u);
}

TEST_F(ViewPositionTest, PanByPixelsAndPixelCounts) {
    view.crosshair = {0, 0};
    EXPECT_TRUE(PanByPixels(view, 1000, 0));
    EXPECT_EQ(view.centre, (lPOINT{25000000, 0}));
    // The crosshair left the window and follows the centre.
    EXPECT_EQ(view.crosshair, view.centre);
    // A pan by nothing reports false, and so does one whose target is out of range: 2,000,000
    // pixels are 50,000,000,000 units, more than 32 bits hold.
    EXPECT_FALSE(PanByPixels(view, 0, 0));
    EXPECT_FALSE(PanByPixels(view, 2000000, 0));
    SetZoom(view, view.maxZoom, false);
    // At the largest zoom one pixel still counts as one unit and not as 0.
    EXPECT_EQ(PixelCountToUnits(view, 1), (lPOINT{1, 1}));
    EXPECT_EQ(PixelCountToUnits(view, 9), (lPOINT{5, 5}));
}

TEST_F(ViewPositionTest, ScreenWalkSteps) {
    // A box three screens wide (with the margins) and one high.
    const lRECT box{0, 0, 60000000, 10000000};
    std::vector<lPOINT> centres;
    int renders = 0;
    ScreenWalk(view, ScreenWalkMode::First, box, [&] {
        centres.push_back(view.centre);
        return ++renders < 5;
    });
    // First: the box's corner a tenth of the window inside; then right by
    // 900 pixels (22,500,000 units) until the left edge passes the box, then
    // a beep and the first screen again.
    const std::vector<lPOINT> expected = {{10000000, 8000000},
                                          {32500000, 8000000},
                                          {55000000, 8000000},
                                          {10000000, 8000000},
                                          {32500000, 8000000}};
    EXPECT_EQ(centres, expected);
    EXPECT_EQ(Beeps(), 1u);
    // The walk must hand back drawSuspend balanced, or later drawing would stay suspended.
    EXPECT_EQ(view.drawSuspend, 0);
    ScreenWalk(view, ScreenWalkMode::Next, kEmptyRect, [] { return false; });
    EXPECT_EQ(Beeps(), 2u);
}

// Renders that draw too little to poll on their own never end the walk; an
// abort key or request between two screens does, after that screen.
TEST_F(ViewPositionTest, ScreenWalkStopsBetweenScreensOnAbort) {
    const lRECT box{0, 0, 1000, 1000};
    for (const bool byKey : {true, false}) {
        int renders = 0;
        ScreenWalk(view, ScreenWalkMode::First, box, [&] {
            if (++renders == 3) {
                if (byKey) {
                    platform.pump.abortKeys = 1;
                } else {
                    RequestUserAbort();
                }
            }
            // The third render still returns true, so the end at three can only come from the
            // abort seen between screens. The limit of 100 keeps a failing case from running
            // forever.
            return renders < 100;
        });
        EXPECT_EQ(renders, 3) << byKey;
        EXPECT_EQ(view.drawSuspend, 0);
    }
}

// With data that fits one screen there is no next screen, so each step up beeps, returns to the
// first screen and reports false. The opening step adds no beep, which is why the count equals the
// round.
TEST_F(ViewPositionTest, ScreenWalkUpwardOverDataOfOneScreen) {
    const lRECT box{0, 0, 1000, 1000};
    EXPECT_TRUE(StepScreenWalk(view, ScreenWalkMode::First, box));
    const lPOINT first = view.centre;
    for (int round = 1; round <= 3; ++round) {
        EXPECT_FALSE(StepScreenWalk(view, ScreenWalkMode::NextUp, box));
        EXPECT_EQ(view.centre, first);
        EXPECT_EQ(Beeps(), static_cast<std::size_t>(round));
    }
}

// The view fitted to the extent of some layers.
class ZoomToLayersTest : public ViewTest {
protected:
    // Puts flashes on three visible layers, the one on layer 3 far from the others so that a view
    // fitted to the wrong layers shows up. A region has to be opened before its flash is added,
    // because the flash goes into the region opened last.
    ZoomToLayersTest() {
        static ViewBoardServices viewAnswers;
        InstallViewServices(viewAnswers);
        const std::uint32_t d10 = scope.board().dcodes->GetOrAddDCodeIndex(10);
        struct Flash {
            int layer;
            lPOINT at;
        };
        const Flash placed[] = {
            {1, {0, 0}}, {1, {1000000, 0}}, {2, {0, 2000000}}, {3, {50000000, 50000000}}};
        for (const Flash& f : placed) {
            SetLayerFlagBits(f.layer, true, kLayerVisible);
            OpenRegion({kUnselectedBank, f.layer, 1}, kFlash, d10);
            AddFlashElement(f.at);
        }
    }
    ~ZoomToLayersTest() override { SetBoardViewServices(nullptr); }

    JobScope scope;
};

// The flash points of layers 1 and 2 span 1,000,000 by 2,000,000 units, and the margins add
// 100,000 on the left and right and 200,000 above and below. The height of 2,400,000 over 800
// pixels is tighter than 1,200,000 over 1000, so it sets the zoom.
TEST_F(ZoomToLayersTest, TwoLayersShowTheirExtentWidenedByTheMargins) {
    SET_OF_SMALL_INTS layers;
    layers.Set(1, true);
    layers.Set(2, true);
    ASSERT_TRUE(ZoomToLayers(view, layers, 100000, 200000, false, false));
    const lRECT widened{-100000, -200000, 1100000, 2200000};
    EXPECT_EQ(view.centre, (lPOINT{500000, 1000000}));
    EXPECT_TRUE(IsRectInWindow(view, widened));
    EXPECT_NEAR(view.maxPixel.y / view.scale.y, 2400000 / 0.9, 1.0);
    EXPECT_FALSE(IsPointInWindow(view, {50000000, 50000000}));
}

TEST_F(ZoomToLayersTest, AnEmptyLayerSetLeavesTheView) {
    const VIEW_STATE before = view;
    SET_OF_SMALL_INTS none;
    EXPECT_FALSE(ZoomToLayers(view, none, 100, 100, true, false));
    SET_OF_SMALL_INTS empty;
    // Layer 9 is in the set but holds no data, which must count the same as a set without layers.
    empty.Set(9, true);
    EXPECT_FALSE(ZoomToLayers(view, empty, 100, 100, true, false));
    EXPECT_EQ(view.centre, before.centre);
    EXPECT_EQ(view.zoom, before.zoom);
    EXPECT_EQ(view.visibleWindow, before.visibleWindow);
}

// The selected flash is a single point, so the view centres on it and zooms in closely enough to
// leave the unselected flash of layer 2 outside the window.
TEST_F(ZoomToLayersTest, ZoomOnSelectionShowsTheSelectedBank) {
    const std::uint32_t d10 = scope.board().dcodes->GetOrAddDCodeIndex(10);
    OpenRegion({kSelectedBank, 4, 1}, kFlash, d10);
    AddFlashElement({3000000, -4000000});
    SetLayerFlagBits(4, true, kLayerVisible);
    ZoomOnSelection(view);
    EXPECT_EQ(view.centre, (lPOINT{3000000, -4000000}));
    EXPECT_EQ(view.crosshair, view.centre);
    EXPECT_FALSE(IsPointInWindow(view, {0, 2000000}));
}

} // namespace

} // namespace kv::view
