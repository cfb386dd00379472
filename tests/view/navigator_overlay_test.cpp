#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/markers.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/units.hpp"
#include "overlay_fixture.hpp"
#include "routing_path_maker.hpp"
#include "view/navigate/navigator_overlay.hpp"
#include "view/navigate/navigator_state.hpp"
#include "view/navigate/routing_overlay.hpp"
#include "view/navigation/view_state.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace kv::view {

namespace {

// 25,000 database units are one pixel; the origin is pixel (500, 400).
constexpr std::int32_t kPixel = 25000;

class NavigatorOverlayTest : public OverlayTest {
protected:
    NavigatorOverlayTest() {
        options.markerSize = {20, 20};
        WritableLayerDesc(2).cfg.state |= kLayerVisible;
        WritableLayerDesc(3).cfg.state &= static_cast<std::uint8_t>(~kLayerVisible);
    }

    void Draw() {
        DrawNavigatorOverlay(state, Markers(), scope.job().violations, surface, view, options);
    }
    std::uint32_t At(lPOINT pixel) const { return Pixels()[Index(pixel)]; }

    JobScope scope;
    NAVIGATOR_STATE state;
    NAVIGATOR_OVERLAY_OPTIONS options;
};

TEST_F(NavigatorOverlayTest, PointsAndMarkersDrawnTwiceLeaveThePicture) {
    const std::vector<std::uint32_t> before = Pixels();
    state.kind = kNavigatorGivenPoints;
    state.points = {{0, 0}, {4 * kPixel, 0}, {-100 * kPixel, 50 * kPixel}};
    Draw();
    // The marker's diagonals cross at the point, XORed in silver.
    EXPECT_EQ(At({500, 400}), before[Index({500, 400})] ^ 0xC0C0C0);
    EXPECT_EQ(At({505, 405}), before[Index({505, 405})] ^ 0xC0C0C0);
    EXPECT_EQ(At({400, 350}), before[Index({400, 350})] ^ 0xC0C0C0);
    Draw();
    EXPECT_EQ(Pixels(), before);

    state.kind = kNavigatorDfmResults;
    GX_MARKER line;
    line.kind = kMarkerLine;
    line.layer = 2;
    line.box = {0, 0, 40.0 * kPixel, 0};
    GX_MARKER arrow = line;
    arrow.kind = kMarkerArrow;
    arrow.box = {0, 10.0 * kPixel, 40.0 * kPixel, 10.0 * kPixel};
    arrow.text = "gap";
    GX_MARKER hidden = MakeErrorMarker(3, {-50 * kPixel, 0});
    Markers().items = {line, arrow, MakeErrorMarker(2, {-20 * kPixel, 0}), hidden};
    Draw();
    EXPECT_EQ(At({520, 400}), before[Index({520, 400})] ^ 0xC0C0C0);
    // Rows grow downwards: the arrow ten units up is ten rows up.
    EXPECT_EQ(At({520, 390}), before[Index({520, 390})] ^ 0xC0C0C0);
    EXPECT_EQ(At({480, 400}), before[Index({480, 400})] ^ 0xC0C0C0);
    // A marker on a hidden layer is not drawn.
    EXPECT_EQ(At({450, 400}), before[Index({450, 400})]);
    Draw();
    EXPECT_EQ(Pixels(), before);
}

TEST_F(NavigatorOverlayTest, ShownViolationsAreDrawnInTheirGroupsColours) {
    constexpr std::uint32_t kGapColour = 0x0000FF;
    constexpr std::uint32_t kRingColour = 0xFF0080;
    options.violationColours[0] = kGapColour;
    options.violationColours[4] = kRingColour;
    state.kind = kNavigatorDrcErrors;
    // Board layer 2 is shown (layer 2 visible), board layer 3 not.
    WritableLayerDesc(2).cfg.bnum = 2;
    WritableLayerDesc(3).cfg.bnum = 3;
    CDRCViolation point;
    point.x1 = point.x2 = -40 * kPixel;
    point.code = 1;
    point.boardLayer = 2;
    CDRCViolation ring = point;
    ring.x1 = 0;
    ring.x2 = 30 * kPixel;
    ring.y1 = ring.y2 = 0;
    ring.code = 9;
    // Hidden by its category (pad to pad), then by its board layer.
    CDRCViolation padToPad = point;
    padToPad.x1 = padToPad.x2 = 0;
    padToPad.y1 = padToPad.y2 = 20 * kPixel;
    padToPad.code = 2;
    CDRCViolation unseenLayer = padToPad;
    unseenLayer.code = 1;
    unseenLayer.boardLayer = 3;
    DRC_VIOLATION_ARRAY& violations = scope.job().violations;
    violations.records = {point, ring, padToPad, unseenLayer};
    violations.categoryMask = static_cast<std::uint16_t>(~(1u << 2));
    const std::uint32_t background = At({500, 380});
    Draw();
    // Coincident ends: a marker even with "X marker for all" off.
    EXPECT_EQ(At({460, 400}), kGapColour);
    EXPECT_EQ(At({515, 400}), kRingColour);
    // Code 9: a circle of the segment's length around its first point.
    EXPECT_EQ(At({500, 370}), kRingColour);
    EXPECT_EQ(At({470, 400}), kRingColour);
    EXPECT_EQ(At({500, 380}), background);
    // No marker at the middle without the option; with it, one.
    EXPECT_NE(At({510, 395}), kRingColour);
    options.xMarkerForAll = true;
    Draw();
    EXPECT_EQ(At({510, 395}), kRingColour);
}

TEST_F(NavigatorOverlayTest, PrecedenceLabelsAreNavyBoxesAtThePathStarts) {
    REGION* region = OpenRegion({kUnselectedBank, 2, 1}, kRoutingPath, 5);
    ROUTING_PATH_RECORD* record = NewPathRecord({{0, 0}, {40 * kPixel, 0}}, 5);
    record->path.precedence = 7;
    AddRecordToRegion(region, record);
    const std::vector<std::uint32_t> before = Pixels();
    SetPrecedenceDisplay(state, true, false);
    Draw();
    // The box reaches 5 pixels beyond the text, which starts at the path's start.
    EXPECT_EQ(At({496, 396}), kPrecedenceBoxColour);
    EXPECT_EQ(At({500, 400}), kPrecedenceTextColour);
    EXPECT_EQ(At({494, 394}), before[Index({494, 394})]);
    // Only the selected bank's paths with selected only.
    surface.FillBackground(0);
    SetPrecedenceDisplay(state, true, true);
    Draw();
    EXPECT_EQ(At({496, 396}), 0u);
}

TEST_F(NavigatorOverlayTest, ArrowheadsKeepTheirSpacingAndVanishBelowFourPixels) {
    ROUTING_PATH path = PathThrough({{0, 0}, {1, 0}}, 5);
    const double size = std::max(15 * UnitsPerMil(), std::round(5.0 * GetToolDiameter(path)));
    // The zoom at which the arrow is that many pixels long.
    const double zoomPerPixel = view.zoom / (size * view.scale.x);
    SetZoom(view, 3.9 * zoomPerPixel, false);
    EXPECT_EQ(RoutingArrowSpacing(path, view, options.markerSize).arrow, 0);
    SetZoom(view, 10 * zoomPerPixel, false);
    // Ten pixels: arrows of the full size, spaced 1.6 marker widths (32 pixels).
    const ARROW_SPACING spacing = RoutingArrowSpacing(path, view, options.markerSize);
    EXPECT_NEAR(spacing.arrow, size, 1);
    EXPECT_NEAR(spacing.spacing * view.scale.x, 32, 1e-6);
    const auto length = static_cast<std::int32_t>(std::lround(10 * spacing.spacing));
    path = PathThrough({{0, 0}, {length, 0}}, 5);
    const std::vector<ARROWHEAD> heads = ArrowheadsAlong(path.path, spacing.spacing);
    // Whole spacings before the end: the tenth lands on it.
    ASSERT_EQ(heads.size(), 9u);
    EXPECT_DOUBLE_EQ(heads[0].tip.x, spacing.spacing);
    EXPECT_DOUBLE_EQ(heads[0].direction.x, 1);

    // Drawn and drawn again, the arrows and the plunge marker go.
    SetRoutingDirectionDisplay(state, true);
    state.routingPaths->push_back(path);
    const std::vector<std::uint32_t> before = Pixels();
    Draw();
    EXPECT_NE(Pixels(), before);
    Draw();
    EXPECT_EQ(Pixels(), before);
    SetRoutingDirectionDisplay(state, false);
    EXPECT_EQ(state.routingPaths, nullptr);
}

TEST_F(NavigatorOverlayTest, TheInstalledPainterFollowsTheOpenNavigator) {
    InstallNavigatorOverlay();
    const std::vector<std::uint32_t> before = Pixels();
    TheNavigator().kind = kNavigatorGivenPoints;
    TheNavigator().points = {{0, 0}};
    DrawOverlays();
    TheNavigator() = NAVIGATOR_STATE{};
    SetNavigatorOverlayPainter(nullptr);
    EXPECT_EQ(At({500, 400}), before[Index({500, 400})] ^ 0xC0C0C0);
}

} // namespace

} // namespace kv::view
