/*
 * Checks the view's coordinate conversions, zoom limits, visible window, draw suspension and
 * screen resolution, mostly at the edges of their ranges. The conversion tests build a VIEW_STATE
 * by hand with a plain scale, so that expected pixels can be worked out on paper. The fixture
 * tests start from a prepared view of 1001 x 801 pixels at 4e-5 pixels per unit and follow how
 * zoom, size and centre together determine the visible window.
 */
#include "foundation/numbers/resolution.hpp"
#include "view/navigation/view_state.hpp"
#include "view_fixture.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace kv::view {

namespace {

// A view with the scale set directly, centre (100, 200) at pixel (50, 40).
VIEW_STATE ScaledView(double scale) {
    VIEW_STATE v;
    SetViewSize(v, 100, 80);
    SetViewScale(v, scale, scale);
    v.centre = {100, 200};
    return v;
}

TEST(ViewConversionTest, UnitsAndPixelsRoundHalfAwayFromZero) {
    struct Case {
        double scale;
        lPOINT units;
        lPOINT pixel;
    };
    // Offsets from the centre of +-1 and +-3 units at half a pixel per unit
    // land on halves; pixel y grows downward.
    const Case cases[] = {
        {0.5, {101, 199}, {51, 41}},  {0.5, {99, 201}, {49, 39}},  {0.5, {103, 197}, {52, 42}},
        {0.5, {97, 203}, {48, 38}},   {2.0, {101, 199}, {52, 42}}, {1.0, {100, 200}, {50, 40}},
        {0.25, {102, 198}, {51, 41}}, {0.25, {98, 202}, {49, 39}},
    };
    // At 0.5, units (103, 197) lie 3 right of and 3 below the centre, 1.5 pixels each way, which
    // rounds to 2 and gives (52, 42). The mirrored (97, 203) gives -1.5, rounded to -2, so x is
    // 48; rounding halves upward would give 49.
    for (const Case& c : cases) {
        const VIEW_STATE v = ScaledView(c.scale);
        EXPECT_EQ(UnitsToPixel(v, c.units.x, c.units.y), c.pixel) << c.scale;
    }
    // Back: one pixel at two pixels per unit is half a unit.
    const VIEW_STATE v = ScaledView(2.0);
    EXPECT_EQ(PixelToUnits(v, 51, 39), (lPOINT{101, 201}));
    EXPECT_EQ(PixelToUnits(v, 49, 41), (lPOINT{99, 199}));
    EXPECT_EQ(PixelToUnits(v, 53, 37), (lPOINT{102, 202}));
    // A vector is a difference, so no centre is added; only the scale and the y flip apply, and
    // 1.5 rounds to 2 and -2.
    EXPECT_EQ(ScaleVector(ScaledView(0.5), 3, 3), (lPOINT{2, -2}));
}

TEST(ViewConversionTest, ConversionsBeyondTheIntRangeAreClamped) {
    VIEW_STATE v = ScaledView(1e6);
    // The centre and the converted point sit at opposite corners, giving the longest possible
    // distance. The point is lower right of the centre, so both pixel axes overflow upward.
    v.centre = {-kMaxCoordinate, kMaxCoordinate};
    const lPOINT far = UnitsToPixel(v, kMaxCoordinate, -kMaxCoordinate);
    EXPECT_EQ(far, (lPOINT{INT32_MAX, INT32_MAX}));
    v = ScaledView(1e-9);
    v.centre = {kMaxCoordinate, -kMaxCoordinate};
    // The same pixel overflows to opposite ends because a large pixel y means a low unit y.
    EXPECT_EQ(PixelToUnits(v, INT32_MAX, INT32_MAX), (lPOINT{INT32_MAX, INT32_MIN}));
    EXPECT_EQ(RoundPoint(std::numeric_limits<double>::infinity(), -1e300),
              (lPOINT{INT32_MAX, INT32_MIN}));
    // NaN compares false with both limits, so a plain range comparison would let it through to the
    // integer conversion.
    EXPECT_EQ(RoundClamped(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(RoundWide(-2.5), -3);
    EXPECT_GT(RoundWide(std::numeric_limits<double>::infinity()), std::int64_t{1} << 61);
    EXPECT_EQ(ClampToViewRange(std::int64_t{1} << 40), kMaxCoordinate);
}

using ViewStateTest = ViewTest;

TEST_F(ViewStateTest, ZoomRequestsAreClamped) {
    // 4 px/mm over 1e5 units/mm: 4e-5 pixels per unit.
    EXPECT_DOUBLE_EQ(view.maxZoom, 50000.0);
    // With 500 pixels from the centre to the edge, the quotient is the zoom at which that half
    // spans 2147483647 units, about 0.00582. The added 0.0005 keeps the limit just above it, at
    // about 0.00632.
    const double minZoom = 500.0 / (4e-5 * 2147483647.0) + 0.0005;
    struct Case {
        double requested;
        double expected;
    };
    // A request of exactly 0 means zoom 1, while a negative one is treated as too small and ends
    // at the minimum.
    const Case cases[] = {
        {0.0, 1.0}, {2.5, 2.5}, {1e9, 50000.0}, {1e-12, minZoom}, {-3.0, minZoom},
    };
    for (const Case& c : cases) {
        SetZoom(view, c.requested, false);
        EXPECT_DOUBLE_EQ(view.zoom, c.expected) << c.requested;
    }
    EXPECT_FALSE(IsZoomInRange(view, 0.0005));
    EXPECT_TRUE(IsZoomInRange(view, view.maxZoom));
    // The range check is looser than the clamp: 0.001 passes although SetZoom would raise it to
    // about 0.00632.
    EXPECT_TRUE(IsZoomInRange(view, 0.001));
}

TEST_F(ViewStateTest, AtTheLargestZoomOneUnitSpansTwoPixels) {
    // The request is cut to 50000, and 4e-5 x 50000 is 2 pixels per unit.
    SetZoom(view, 1e12, false);
    const lPOINT a = UnitsToPixel(view, 0, 0);
    const lPOINT b = UnitsToPixel(view, 1, 1);
    EXPECT_EQ(b.x - a.x, 2);
    EXPECT_EQ(a.y - b.y, 2);
}

TEST_F(ViewStateTest, TheVisibleWindowNeverPassesTheValidRange) {
    const lPOINT centres[] = {{0, 0},
                              {kMaxCoordinate, kMaxCoordinate},
                              {-kMaxCoordinate, -kMaxCoordinate},
                              {kMaxCoordinate, -kMaxCoordinate}};
    const lPOINT sizes[] = {{1001, 801}, {4001, 3001}, {20001, 2}};
    for (const lPOINT size : sizes) {
        for (const lPOINT centre : centres) {
            ResizeView(view, size.x, size.y);
            // The centre is written directly, so the SetZoom that follows is what brings
            // visibleWindow up to date.
            view.centre = centre;
            SetZoom(view, 0.000001, false);
            const lRECT& w = view.visibleWindow;
            EXPECT_GE(w.minx, -kMaxCoordinate);
            EXPECT_GE(w.miny, -kMaxCoordinate);
            EXPECT_LE(w.maxx, kMaxCoordinate);
            EXPECT_LE(w.maxy, kMaxCoordinate);
        }
    }
    // Unclamped, the smallest zoom shows about the whole 32-bit range.
    ResizeView(view, 1001, 801);
    view.centre = {0, 0};
    // The loop ends at a minimum zoom, so going through zoom 1 makes the next request a real
    // change.
    SetZoom(view, 0, false);
    SetZoom(view, 0.000001, false);
    EXPECT_EQ(view.visibleWindow.minx, -kMaxCoordinate);
    EXPECT_EQ(view.visibleWindow.maxx, kMaxCoordinate);
}

TEST_F(ViewStateTest, AWindowWithoutRangeKeepsItsVisibleWindow) {
    const lRECT before = view.visibleWindow;
    // One pixel on a single axis is enough to count as no range; 2 x 2 is the smallest size
    // accepted here.
    const lPOINT tiny[] = {{1, 500}, {500, 1}, {0, 0}};
    for (const lPOINT size : tiny) {
        ResizeView(view, size.x, size.y);
        EXPECT_EQ(view.centrePixel, (lPOINT{0, 0}));
        EXPECT_EQ(view.maxPixel, (lPOINT{1, 1}));
        EXPECT_FALSE(view.hasSize);
        EXPECT_EQ(view.visibleWindow, before);
    }
    ResizeView(view, 2, 2);
    EXPECT_TRUE(view.hasSize);
}

TEST_F(ViewStateTest, WindowOriginAndSavedGeometry) {
    SetWindowOrigin(view, 1000, 2000);
    // 1001 pixels at 4e-5 pixels per unit.
    EXPECT_EQ(view.visibleWindow, (lRECT{1000, 2000, 1000 + 25025000, 2000 + 20025000}));
    EXPECT_EQ(view.centre, (lPOINT{1000 + 12512500, 2000 + 10012500}));
    const VIEW_GEOMETRY saved = SaveViewGeometry(view);
    SetViewSize(view, 10, 10);
    SetViewScale(view, 1, 1);
    view.centre = {0, 0};
    RestoreViewGeometry(view, saved);
    EXPECT_EQ(view.centrePixel, (lPOINT{500, 400}));
    // halfScale is half of the 4e-5 pixels per unit, so the scale came back together with the size
    // and the centre.
    EXPECT_DOUBLE_EQ(view.halfScale.x, 2e-5);
    EXPECT_EQ(view.centre, saved.centre);
}

TEST_F(ViewStateTest, ResumingDrawingTakesThePenOfTheFocusAndRedraws) {
    {
        const DrawSuspendScope outer(view);
        // The suspensions nest: the scope counts 1, this call 2, and the resume goes back to 1
        // without a redraw. Only the scope's end reaches 0 and redraws.
        SuspendDrawing(view);
        ResumeDrawing(view);
        EXPECT_EQ(view.drawSuspend, 1);
        // The fixture's own view hides the base's recording view, hence the qualified name.
        EXPECT_EQ(ReportingTest::view.redraws, 0);
    }
    // The recording view exists and has no focus.
    EXPECT_EQ(view.drawSuspend, 0);
    EXPECT_EQ(view.cursorPen, 1);
    EXPECT_EQ(GetHighlightColor(view), kUnfocusedPenColor);
    EXPECT_EQ(hooks.overlayToggles, 2);
    EXPECT_EQ(ReportingTest::view.redraws, 1);
    // Below zero it stays at zero.
    ResumeDrawing(view);
    EXPECT_EQ(view.drawSuspend, 0);
    // Pen 1 is already set, so choosing it again must not toggle the overlay.
    SetCursorPenIndex(view, 1);
    EXPECT_EQ(hooks.overlayToggles, 2);
    SetCursorPenIndex(view, 0);
    EXPECT_EQ(GetHighlightColor(view), kFocusPenColor);
}

TEST(ScreenMetricsTest, TheOverrideWinsOverTheScreen) {
    EXPECT_EQ(ScreenPixelsPerMm({3, 5}, {254, 127}).x, 3);
    // Without an override the dots per inch are divided by 25.4: 254 gives 10 per mm and 127 gives
    // 5.
    EXPECT_DOUBLE_EQ(ScreenPixelsPerMm({0, 0}, {254, 127}).x, 10);
    EXPECT_DOUBLE_EQ(ScreenPixelsPerMm({0, 0}, {254, 127}).y, 5);
    // A stored pair that is not positive on both axes is not a calibration.
    EXPECT_DOUBLE_EQ(ScreenPixelsPerMm({3, 0}, {254, 127}).x, 10);
    EXPECT_DOUBLE_EQ(ScreenPixelsPerMm({-3, 5}, {254, 127}).x, 10);
}

} // namespace

} // namespace kv::view
