/*
 * Tests the overlays drawn over the board picture: grid, mark, frame, crosshair, labels and
 * blankouts. Most are XORed onto the surface, so drawing one a second time with the same state
 * removes it, and a change of state has to erase with the old values before drawing with the new
 * ones. The tests check this by comparing copies of the pixels. Blankouts are the exception:
 * drawing them again changes nothing. Grid, mark, frame and crosshair live in shared objects such
 * as TheGrid(), and changed grid settings are carried into TheGrid() by UpdateGridSpacing or
 * SetZoom.
 */
#include "foundation/reporting/messages.hpp"
#include "overlay_fixture.hpp"
#include "view/overlays/blankout_drawing.hpp"
#include "view/overlays/frame_overlay.hpp"
#include "view/overlays/view_labels.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace kv::view {
namespace {

// 1 mm is 100000 units and 4 pixels; the window shows +-125 by +-100 mm.
constexpr std::int32_t kMm = 100000;
// One mil is 0.0254 mm, which at 100000 units to the millimetre makes 2540 units.
constexpr std::int32_t kMil = 2540;

// Each case prepares its state, then draws twice. The cases share one fixture, so options and
// drawings left by earlier ones stay; this does no harm because the reference copy is taken after
// each setUp.
TEST_F(OverlayTest, EachXorOverlayDrawnTwiceLeavesTheSurfaceAsItWas) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::function<void()> draw;
    };
    const std::vector<Case> cases = {
        {"varying grid",
         [&] {
             SetViewOption(kGridShown, true);
             JobSideState().gridStep = {kMil, kMil};
             UpdateGridSpacing(view);
         },
         [] { DrawGrid(false); }},
        {"mark",
         [] {
             TheMark().set = true;
             TheMark().position = {kMm, -kMm};
         },
         [] { XorMark(); }},
        {"mark on the window's edge", [&] { SetMark(view.visibleWindow.maxx, 0, false); },
         [] { XorMark(); }},
        {"frame reaching far beyond the window",
         [] {
             SetViewOption(kFrameVisible, true);
             // The left and upper sides lie 9000 mm out, while the window ends at 125 and 100 mm.
             // The other two sides cross the window, so there is something to see and to clip.
             TheFrame().rect = {-900000000, -3 * kMm, 4 * kMm, 900000000};
         },
         [] { XorFrameOverlay(); }},
        {"crosshair",
         [&] {
             view.crosshair = {kMm, kMm};
         },
         [&] {
             CROSSHAIR_CURSOR& cursor = TheCrosshairCursor();
             // The case assigns the crosshair in board units directly, so its pixel position has
             // to be brought into line before drawing.
             view.crosshairPixel = UnitsToPixel(view, view.crosshair.x, view.crosshair.y);
             // Passing the opposite of cursor.shown makes each call a toggle: the first shows the
             // crosshair and the second takes it away.
             DrawCrosshairCursor(view, cursor, TheFrame(), !cursor.shown);
         }},
        {"full-screen crosshair", [] { SetViewOption(kFullScreenCursor, true); },
         [&] {
             CROSSHAIR_CURSOR& cursor = TheCrosshairCursor();
             DrawCrosshairCursor(view, cursor, TheFrame(), !cursor.shown);
         }},
        {"distance label", [] {}, [] { DrawDistanceLabel(0, 0, 3 * kMm, 4 * kMm); }},
        {"distance label with a second text", [] {},
         [] { DrawDistanceLabel(0, 0, 3 * kMm, 4 * kMm, "53.13"); }},
        {"point labels", [] {},
         [] {
             DrawPointLabels({{"12.5", {100, 100}}, {"3", {995, 5}}});
         }},
        {"all overlays",
         [&] {
             SetViewOption(kGridShown, true);
             SetViewOption(kFrameVisible, true);
             TheFrame().rect = {-kMm, -kMm, kMm, kMm};
             SetMark(2 * kMm, 2 * kMm, false);
             UpdateGridSpacing(view);
             // Everything is already on the surface when the reference copy is taken, so here the
             // first toggle removes the overlays and the second brings them back.
             DrawOverlays();
         },
         [] { ToggleXorOverlays(); }},
    };
    for (const Case& c : cases) {
        c.setUp();
        const std::vector<std::uint32_t> before = Pixels();
        c.draw();
        // Without this check an overlay that draws nothing would pass the test.
        EXPECT_NE(Pixels(), before) << c.name << ": drawn once";
        c.draw();
        EXPECT_EQ(Pixels(), before) << c.name << ": drawn twice";
    }
}

// The spacing must cover 275 mils, or 698500 units, once multiplied by the zoom. At zoom 3 that
// needs about 232833 units: 127000 is too narrow, so the next value, 254000, is taken. At zoom
// 1000 the result, 1270, is even finer than the 2540 of the grid step.
TEST_F(OverlayTest, AVaryingGridCoarsensByTenOrFiveSoItsPointsStay275MilsApart) {
    JobSideState().gridStep = {kMil, kMil};
    struct Case {
        double zoom;
        std::int32_t spacing;
    };
    for (const Case& c : {Case{1000, 1270}, Case{100, 12700}, Case{10, 127000}, Case{3, 254000},
                          Case{1, 1270000}, Case{0.1, 12700000}}) {
        SetZoom(view, c.zoom, false);
        EXPECT_EQ(TheGrid().spacing, (lPOINT{c.spacing, c.spacing})) << c.zoom;
        EXPECT_GE(c.spacing * c.zoom, 275.0 * kMil - 0.5) << c.zoom;
        EXPECT_FALSE(TheGrid().tooFine) << c.zoom;
    }
}

// One axis that is too fine suppresses the whole grid. At zoom 1 the y spacing of 254000 units is
// wide enough, but the x spacing of 2540 is not; at zoom 50 x reaches only 127000.
TEST_F(OverlayTest, AFixedGridTooFineForTheZoomIsNotDrawn) {
    SetViewOption(kGridShown, true);
    SetViewOption(kGridFixedInterval, true);
    JobSideState().gridStep = {kMil, 100 * kMil};
    const std::vector<std::uint32_t> before = Pixels();
    struct Case {
        double zoom;
        bool tooFine;
    };
    // 100 mils of screen: 100 units of 1 mil at zoom 100, the y spacing
    // already at zoom 1.
    for (const Case& c : {Case{1, true}, Case{50, true}, Case{100, false}, Case{1000, false}}) {
        SetZoom(view, c.zoom, false);
        EXPECT_EQ(TheGrid().tooFine, c.tooFine) << c.zoom;
        // A fixed interval is never coarsened here: the spacing stays as set even when the grid is
        // flagged as too fine.
        EXPECT_EQ(TheGrid().spacing, (lPOINT{kMil, 100 * kMil})) << c.zoom;
        DrawGrid(false);
        EXPECT_EQ(Pixels() == before, c.tooFine) << c.zoom;
        // Removes the grid again, so the next zoom is compared against the same clean picture.
        DrawGrid(false);
    }
}

TEST_F(OverlayTest, GridPointsArePlusSignsInTheWindowAtTheSpacing) {
    SetViewOption(kGridShown, true);
    SetViewOption(kGridFixedInterval, true);
    // Anchoring keeps the origin set below; a draggable grid would take its origin from the
    // crosshair.
    SetViewOption(kGridAnchored, true);
    JobSideState().gridStep = {5 * kMm, 5 * kMm};
    UpdateGridSpacing(view);
    TheGrid().origin = {kMm, 0};
    const std::vector<std::uint32_t> before = Pixels();
    DrawGrid(false);
    // 5 mm is 20 pixels in the +-125 by +-100 mm window: 50 columns from
    // -124 mm, 41 rows from -100 mm; the rows on the top and bottom edges
    // lose one pixel of their plus signs.
    std::size_t changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        changed += Pixels()[i] != before[i] ? 1U : 0U;
    }
    // The 39 inner rows have five pixels per plus sign and the two edge rows four: 9750 + 400 =
    // 10150 pixels. An exact count also shows that no plus signs overlap, since shared pixels
    // would cancel out.
    EXPECT_EQ(changed, 50u * 39u * 5u + 50u * 2u * 4u);
    const lPOINT origin = UnitsToPixel(view, kMm, 0);
    for (const lPOINT d :
         {lPOINT{0, 0}, lPOINT{1, 0}, lPOINT{-1, 0}, lPOINT{0, 1}, lPOINT{0, -1}}) {
        const std::size_t i = Index({origin.x + d.x, origin.y + d.y});
        EXPECT_EQ(Pixels()[i], before[i] ^ 0xC0C0C0);
    }
    // The diagonal neighbour is untouched, which tells a plus sign from a filled square.
    EXPECT_EQ(Pixels()[Index({origin.x + 1, origin.y + 1})],
              before[Index({origin.x + 1, origin.y + 1})]);
}

TEST_F(OverlayTest, GridCommandsShowRemoveAndReanchor) {
    JobSideState().gridStep = {5 * kMm, 5 * kMm};
    const std::vector<std::uint32_t> before = Pixels();
    view.crosshair = {kMm, 2 * kMm};
    // The command draws the grid itself. As the grid is not anchored yet, it also takes the
    // crosshair as its origin.
    ToggleGridOption(GridOption::Shown);
    EXPECT_TRUE(IsGridShown());
    EXPECT_TRUE(TheGrid().draggable);
    EXPECT_FALSE(TheGrid().snaps);
    EXPECT_EQ(TheGrid().origin, view.crosshair);
    EXPECT_NE(Pixels(), before);

    // Anchored, the grid stays where it is and tool clicks snap to it.
    ToggleGridOption(GridOption::Anchoring);
    EXPECT_TRUE(TheGrid().snaps);
    view.crosshair = {3 * kMm, 3 * kMm};
    // The crosshair has moved, but removing and redrawing an anchored grid must not carry the
    // origin along.
    DrawGridIfShown(false);
    DrawGridIfShown(true);
    EXPECT_EQ(TheGrid().origin, (lPOINT{kMm, 2 * kMm}));

    // Draggable again: re-anchored at the crosshair.
    ToggleGridOption(GridOption::Anchoring);
    EXPECT_EQ(TheGrid().origin, view.crosshair);
    ToggleGridOption(GridOption::Interval);
    EXPECT_TRUE(IsGridFixed());
    ToggleGridOption(GridOption::Shown);
    EXPECT_FALSE(TheGrid().draggable);
    // The picture is restored only if every command above erased the grid with its old origin and
    // spacing before changing them; otherwise stray plus signs would remain.
    EXPECT_EQ(Pixels(), before);
}

// Halves are measured from the grid's origin, not from zero. For x = 600 the offset of 500 is half
// a spacing and goes up to 1100; for x = -400 the offset of -500 goes down to -900. In the last
// case the nearest grid point would be 1000000100, and the result is held at 1000000000.
TEST_F(OverlayTest, SnapToGridRoundsHalvesAwayFromTheOrigin) {
    TheGrid().origin = {100, -100};
    TheGrid().spacing = {1000, 500};
    struct Case {
        lPOINT in;
        lPOINT out;
    };
    for (const Case& c : {
             Case{{600, 150}, {1100, 400}},
             Case{{-400, -350}, {-900, -600}},
             Case{{599, 149}, {100, -100}},
             Case{{1000000000, -1000000000}, {1000000000, -1000000000}},
         }) {
        EXPECT_EQ(SnapToGrid(c.in), c.out) << c.in.x << ", " << c.in.y;
    }
    // The point is rounded to whole units before it is snapped: 599.5 becomes 600 and goes up to
    // 1100, though its own offset of 499.5 is below half a spacing.
    EXPECT_EQ(SnapToGrid(DPOINT{599.5, 149.4}), (lPOINT{1100, -100}));
    // A spacing of zero leaves the point as it is instead of dividing by it.
    TheGrid().spacing = {0, 0};
    EXPECT_EQ(SnapToGrid(lPOINT{123, -456}), (lPOINT{123, -456}));
}

// In the second case 124 mm snaps to 160 mm, beyond the right edge at 125. Of the neighbouring
// grid points, (80, -80) is taken before (80, 0), though both are in the window. In the third case
// the nearest points lie at 150 mm on each axis, all outside, so the crosshair is kept.
TEST_F(OverlayTest, TheOperationPointTakesTheFirstGridPointOfTheWindowAroundTheSnap) {
    SetViewOption(kGridShown, true);
    SetViewOption(kGridAnchored, true);
    SetViewOption(kGridFixedInterval, true);
    struct Case {
        const char* name;
        lPOINT spacing;
        lPOINT origin;
        lPOINT crosshair;
        lPOINT expected;
    };
    for (const Case& c : {
             Case{"snap in the window",
                  {4 * kMm, 4 * kMm},
                  {0, 0},
                  {5 * kMm, 3 * kMm},
                  {4 * kMm, 4 * kMm}},
             Case{"snap beyond the right edge: left and below first",
                  {80 * kMm, 80 * kMm},
                  {0, 0},
                  {124 * kMm, 0},
                  {80 * kMm, -80 * kMm}},
             Case{"no grid point in the window",
                  {300 * kMm, 300 * kMm},
                  {150 * kMm, 150 * kMm},
                  {124 * kMm, 99 * kMm},
                  {124 * kMm, 99 * kMm}},
         }) {
        JobSideState().gridStep = c.spacing;
        UpdateGridSpacing(view);
        TheGrid().origin = c.origin;
        view.crosshair = c.crosshair;
        EXPECT_EQ(GetOperationPoint(view), c.expected) << c.name;
        // The call also moves the crosshair to the point it returns, so callers must not expect
        // the old position afterwards.
        EXPECT_EQ(view.crosshair, c.expected) << c.name;
    }
    // Without snapping (draggable grid) the crosshair is the point.
    SetViewOption(kGridAnchored, false);
    UpdateGridSpacing(view);
    view.crosshair = {5 * kMm, 3 * kMm};
    EXPECT_EQ(GetOperationPoint(view), (lPOINT{5 * kMm, 3 * kMm}));
}

TEST_F(OverlayTest, TheMarkTwiceAtOnePositionIsRemovedAndMovesElsewhere) {
    const std::vector<std::uint32_t> before = Pixels();
    view.crosshair = {kMm, kMm};
    ToggleMarkAtCrosshair();
    EXPECT_TRUE(TheMark().set);
    const std::vector<std::uint32_t> marked = Pixels();
    EXPECT_NE(marked, before);
    view.crosshair = {-kMm, kMm};
    ToggleMarkAtCrosshair();
    EXPECT_TRUE(TheMark().set);
    // A toggle at another position moves the one mark instead of adding a second or removing it.
    EXPECT_EQ(TheMark().position, view.crosshair);
    ToggleMarkAtCrosshair();
    EXPECT_FALSE(TheMark().set);
    // This also proves that the move erased the mark at its first position.
    EXPECT_EQ(Pixels(), before);
    EXPECT_EQ(MarkerMacroText(), "Off");

    // Silent operation keeps the state and draws nothing.
    SetMessageLevel(-1);
    SetMark(kMm, kMm, true);
    EXPECT_TRUE(TheMark().set);
    EXPECT_EQ(Pixels(), before);
    EXPECT_EQ(MarkerMacroText(), "1, 1");
    // 3.5 % of the screen's rows high, as wide by the pixel aspect.
    EXPECT_EQ(MarkerSizeForScreen(1080, {4, 2}), (lPOINT{76, 38}));
}

TEST_F(OverlayTest, TheMarkOutlineIsAClosedEllipseOfHalfTheMarkerSize) {
    // The size has to be in place before SetMark draws; 20 by 10 pixels gives half axes of 10 and
    // 5.
    TheMark().markerSize = {20, 10};
    const std::vector<std::uint32_t> before = Pixels();
    SetMark(0, 0, false);
    const lPOINT c = UnitsToPixel(view, 0, 0);
    const auto changed = [&](std::int32_t dx, std::int32_t dy) {
        const std::size_t i = Index({c.x + dx, c.y + dy});
        return Pixels()[i] != before[i];
    };
    EXPECT_TRUE(changed(10, 0));
    EXPECT_TRUE(changed(-10, 0));
    EXPECT_TRUE(changed(0, 5));
    EXPECT_TRUE(changed(0, -5));
    EXPECT_FALSE(changed(0, 0));
    EXPECT_FALSE(changed(11, 0));
    // Each row between the poles crosses the outline on both sides.
    for (std::int32_t dy = -4; dy <= 4; ++dy) {
        int left = 0;
        int right = 0;
        for (std::int32_t dx = 1; dx <= 11; ++dx) {
            left += changed(-dx, dy) ? 1 : 0;
            right += changed(dx, dy) ? 1 : 0;
        }
        EXPECT_GE(left, 1) << dy;
        // Left and right must match as well as exist. A pixel XORed twice, say where two pieces of
        // the outline join, would come out unchanged and leave a gap.
        EXPECT_EQ(left, right) << dy;
    }
}

TEST_F(OverlayTest, ToggleFrameVisibleRemovesAndDrawsTheFrame) {
    TheFrame().rect = {-kMm, -kMm, 2 * kMm, kMm};
    SetViewOption(kFrameVisible, true);
    XorFrameOverlay();
    const std::vector<std::uint32_t> shown = Pixels();
    // The command flips the option and XORs the frame itself, so no separate drawing call is
    // needed.
    ToggleFrameVisible();
    EXPECT_FALSE(ViewOption(kFrameVisible));
    EXPECT_NE(Pixels(), shown);
    const lPOINT corner = UnitsToPixel(view, -kMm, -kMm);
    // The corner belongs to two sides but must be XORed just once; twice would cancel out and give
    // 0 here.
    EXPECT_EQ(shown[Index(corner)] ^ Pixels()[Index(corner)], kFocusPenColor);
    ToggleFrameVisible();
    EXPECT_TRUE(ViewOption(kFrameVisible));
    EXPECT_EQ(Pixels(), shown);
}

TEST_F(OverlayTest, TheDistanceLabelShowsTheLengthInTheDisplayUnit) {
    struct Case {
        lPOINT from;
        lPOINT to;
        const char* text;
    };
    for (const Case& c : {Case{{0, 0}, {-3 * kMm, 0}, "3"}, Case{{0, kMm}, {0, -kMm / 2}, "1.5"},
                          Case{{0, 0}, {3 * kMm, 4 * kMm}, "5"}}) {
        EXPECT_EQ(DistanceLabelText(c.from.x, c.from.y, c.to.x, c.to.y), c.text);
        DrawDistanceLabel(c.from.x, c.from.y, c.to.x, c.to.y);
        // Drawing the label also puts its text in the status line. The second draw then only
        // serves to remove the label.
        EXPECT_EQ(StatusText(), c.text);
        DrawDistanceLabel(c.from.x, c.from.y, c.to.x, c.to.y);
    }
    // The label's top-left corner: 3 pixels right, one label height up.
    const std::vector<std::uint32_t> before = Pixels();
    // A distance of zero still draws a label, which makes the start point the only thing that sets
    // its position.
    DrawDistanceLabel(0, 0, 0, 0);
    const lPOINT p = UnitsToPixel(view, 0, 0);
    const std::size_t corner = Index({p.x + 3, p.y + 2 - LabelExtent().y});
    EXPECT_EQ(Pixels()[corner], before[corner] ^ 0xFFFFFF);
    // The pixel to the left is unchanged, so the label's edge is exactly at 3 pixels.
    EXPECT_EQ(Pixels()[corner - 1], before[corner - 1]);

    // A second text goes one label height higher.
    DrawDistanceLabel(0, 0, 0, 0);
    // The label has just been removed, so the earlier copy still serves as the reference for both
    // rows.
    const std::size_t above = Index({p.x + 3, p.y + 2 - 2 * LabelExtent().y});
    EXPECT_EQ(Pixels()[above], before[above]);
    DrawDistanceLabel(0, 0, 0, 0, "90");
    EXPECT_EQ(Pixels()[above], before[above] ^ 0xFFFFFF);
    // The first label keeps its place when a second text is stacked above it.
    EXPECT_EQ(Pixels()[corner], before[corner] ^ 0xFFFFFF);
}

// The white pixels of column x between rows y1 and y2 (window pixels).
int WhiteInColumn(const PIXEL_SURFACE& s, std::int32_t x, std::int32_t y1, std::int32_t y2) {
    // Both end rows count, so a solid line gives y2 - y1 + 1. Rows grow downwards: y1 must be the
    // upper row, or the result is 0.
    int white = 0;
    for (std::int32_t y = y1; y <= y2; ++y) {
        white += s.Pixel(x, y) == 0xFFFFFF ? 1 : 0;
    }
    return white;
}

TEST_F(OverlayTest, BlankoutsAreOneHatchedUnionOutlinedInWhite) {
    // A black surface replaces the fixture's hatch, so every white pixel found later comes from
    // the blankouts.
    surface.FillBackground(0);
    Blankouts().rects = {{0, 0, 4 * kMm, 4 * kMm}, {2 * kMm, 2 * kMm, 6 * kMm, 6 * kMm}};
    const std::vector<std::uint32_t> blank = Pixels();
    DrawBlankouts(surface, view);
    EXPECT_EQ(Pixels(), blank) << "hidden";
    SetBlankoutsShown(true);
    DrawBlankouts(surface, view);
    const std::vector<std::uint32_t> once = Pixels();
    EXPECT_NE(once, blank);
    DrawBlankouts(surface, view);
    EXPECT_EQ(Pixels(), once) << "drawn again";

    // 1 mm is 4 pixels. The outer sides are solid lines; the first
    // rectangle's right side inside the second is hatch only.
    const lPOINT low = UnitsToPixel(view, 0, 0);
    const lPOINT high = UnitsToPixel(view, 6 * kMm, 6 * kMm);
    const lPOINT inner = UnitsToPixel(view, 4 * kMm, 4 * kMm);
    const lPOINT innerLow = UnitsToPixel(view, 4 * kMm, 2 * kMm);
    // The side from 0 to 4 mm spans 16 pixels, so a solid line has 17 white ones with both ends
    // counted.
    EXPECT_EQ(WhiteInColumn(surface, low.x, inner.y, low.y), low.y - inner.y + 1);
    EXPECT_EQ(WhiteInColumn(surface, high.x, high.y, innerLow.y), innerLow.y - high.y + 1);
    // The stretch from 2 to 4 mm lies inside the second rectangle. Without its ends it has 7 rows,
    // all white if the side were outlined; hatching may fill at most 4.
    EXPECT_LE(WhiteInColumn(surface, inner.x, inner.y + 1, innerLow.y - 1),
              (innerLow.y - inner.y) / 2);
    // The hatch inside, nothing outside.
    int inside = 0;
    // The loops leave out the border rows and columns, so the outline cannot be mistaken for the
    // hatch.
    for (std::int32_t y = inner.y + 1; y < innerLow.y; ++y) {
        for (std::int32_t x = low.x + 1; x < inner.x; ++x) {
            inside += surface.Pixel(x, y) == 0xFFFFFF ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(surface.Pixel(low.x - 2, low.y), 0u);
    EXPECT_EQ(surface.Pixel(high.x + 2, high.y), 0u);
}

TEST_F(OverlayTest, BlankoutsBeyondTheWindowDrawNothing) {
    surface.FillBackground(0);
    const std::vector<std::uint32_t> blank = Pixels();
    Blankouts().rects = {{200 * kMm, 200 * kMm, 300 * kMm, 300 * kMm}};
    // Blankouts must be switched on here, since hidden ones draw nothing anyway and the test would
    // prove nothing.
    SetBlankoutsShown(true);
    DrawBlankouts(surface, view);
    EXPECT_EQ(Pixels(), blank);
}

} // namespace
} // namespace kv::view
