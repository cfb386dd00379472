#include "../board/board_fixture.hpp"
#include "edit/edit_overlay.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "reporting_fixture.hpp"
#include "units_fixture.hpp"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kv {
namespace {

// Counts what is on the screen: a line or label drawn twice is gone.
class CountingPainter final : public EDIT_OVERLAY_PAINTER {
public:
    void XorLine(lPOINT from, lPOINT to) override { Flip("line", from, to); }
    void XorDistanceLabel(lPOINT from, lPOINT to, const std::string& secondText) override {
        Flip("label " + secondText, from, to);
    }
    // A group list by its first group's box, a path by its ends.
    void XorPolyGroups(const lPOLYGROUP* list, bool fill) override {
        const lRECT box = list->polys->box;
        Flip(fill ? "fill" : "groups", {box.minx, box.miny}, {box.maxx, box.maxy});
    }
    void XorPath(const lPOLY& path) override {
        Flip(path.IsOpen() ? "open path" : "path", path.PointOf(0),
             path.PointOf(path.LastVertex()));
    }

    // What is shown now, as "kind x,y-x,y".
    std::map<std::string, bool> shown;

private:
    void Flip(const std::string& kind, lPOINT a, lPOINT b) {
        const std::string key = kind + " " + std::to_string(a.x) + "," + std::to_string(a.y) + "-" +
                                std::to_string(b.x) + "," + std::to_string(b.y);
        shown[key] = !shown[key];
        if (!shown[key]) {
            shown.erase(key);
        }
    }
};

class EditOverlayTest : public ReportingTest {
protected:
    EditOverlayTest() { overlay.SetPainter(&painter); }

    EDIT_OVERLAY overlay;
    CountingPainter painter;
    DisplayUnitsScope units{kUnitsMil, 1000};
};

// The first click starts a line with its label that follows the crosshair;
// the second holds it at its point with the distance in the status bar;
// the next starts again; the end takes it off the screen.
TEST_F(EditOverlayTest, AMeasurementFollowsTheCrosshairUntilItsSecondClickHoldsIt) {
    overlay.MeasuringClick({1000, 2000});
    overlay.Redraw({4000, 6000});
    EXPECT_EQ(painter.shown, (std::map<std::string, bool>{{"label 53.13 1000,2000-4000,6000", true},
                                                          {"line 1000,2000-4000,6000", true}}));
    overlay.MeasuringClick({4000, 6000});
    overlay.Redraw({9000, 9000});
    EXPECT_TRUE(overlay.MeasurementHeld());
    EXPECT_EQ(painter.shown.size(), 2u);
    EXPECT_TRUE(painter.shown.contains("line 1000,2000-4000,6000"));
    EXPECT_EQ(overlay.PositionText(0, {9000, 9000}), FormatLengthDouble(3000));
    EXPECT_EQ(overlay.PositionText(1, {9000, 9000}), FormatLengthDouble(4000));

    overlay.MeasuringClick({9000, 9000});
    EXPECT_EQ(overlay.MeasureReference(), (lPOINT{9000, 9000}));
    EXPECT_FALSE(overlay.MeasurementHeld());
    overlay.End();
    EXPECT_TRUE(painter.shown.empty());
    EXPECT_EQ(overlay.Flags(), 0);

    // A paint wipes the overlay: it is drawn once again, not erased.
    overlay.SetPolarDisplay(true, {10, 10});
    painter.shown.clear();
    overlay.RedrawAfterPaint();
    overlay.Redraw({20, 20});
    EXPECT_EQ(painter.shown, (std::map<std::string, bool>{{"line 0,0-20,20", true}}));
}

// The position bar's values: the crosshair (relative to the relative
// origin once set), the polar distance and angle from it.
TEST_F(EditOverlayTest, ThePositionTextsFollowTheRelativeOriginAndThePolarReadOut) {
    EXPECT_EQ(overlay.PositionText(0, {3000, -4000}), FormatLengthDouble(3000));
    EXPECT_EQ(overlay.PositionText(1, {3000, -4000}), FormatLengthDouble(-4000));
    overlay.SetRelativeOrigin({1000, 1000});
    EXPECT_EQ(platform.StatusText(),
              "Relative Origin set to " + FormatPointInUnits(1000, 1000, ", ", false));
    EXPECT_EQ(overlay.PositionText(0, {4000, 5000}), FormatLengthDouble(3000));
    EXPECT_EQ(overlay.PositionText(1, {4000, 5000}), FormatLengthDouble(4000));
    overlay.SetPolarDisplay(true, {4000, 5000});
    EXPECT_EQ(overlay.PositionText(0, {4000, 5000}), FormatLengthDouble(5000));
    EXPECT_EQ(overlay.PositionText(1, {1000, 3000}), "90");
    EXPECT_EQ(overlay.PositionText(1, {0, 0}), "-135");
    EXPECT_EQ(overlay.CurrentVector({0, 0}), (lPOINT{-1000, -1000}));
    EXPECT_TRUE(painter.shown.contains("line 1000,1000-4000,5000"));
    overlay.SetPolarDisplay(false, {4000, 5000});
    EXPECT_TRUE(painter.shown.empty());
    EXPECT_EQ(overlay.PositionText(0, {4000, 5000}), FormatLengthDouble(3000));
}

// Midpoint's rubber line carries its distance label with the direction
// above it; MoveLayerByPick's line has none, and the picked element's outline
// stays drawn while the line follows the crosshair. The end takes it all away.
TEST_F(EditOverlayTest, TwoClickModesDrawTheirRubberLineAndTheHighlightItsOutline) {
    overlay.StartTwoClickMode(kEditMidpoint, {0, 0});
    overlay.Redraw({0, 500});
    EXPECT_EQ(painter.shown, (std::map<std::string, bool>{{"label 90 0,0-0,500", true},
                                                          {"line 0,0-0,500", true}}));
    overlay.End();
    EXPECT_TRUE(painter.shown.empty());

    overlay.StartTwoClickMode(kEditMoveLayerByPick, {10, 10});
    overlay.SetHighlight(GroupListPtr(NewSquareGroup({0, 0}, 100)));
    overlay.Redraw({20, 10});
    EXPECT_EQ(overlay.Anchor(), (lPOINT{10, 10}));
    EXPECT_EQ(painter.shown, (std::map<std::string, bool>{{"groups 0,0-100,100", true},
                                                          {"line 10,10-20,10", true}}));
    overlay.End();
    EXPECT_TRUE(painter.shown.empty());
    EXPECT_FALSE(overlay.HasHighlight());
}

// The crosshair from the anchor: straight up, flat, and between 22.5 and
// 67.5 degrees a diagonal as long as the smaller extent.
TEST(OrthoSnapTest, TheNearestOfTheEightDirectionsKeepsTheSmallerExtent) {
    const struct {
        lPOINT crosshair;
        lPOINT snapped;
    } cases[] = {
        {{0, 500}, {0, 500}},      {{10, 500}, {0, 500}},      {{500, 10}, {500, 0}},
        {{-500, -100}, {-500, 0}}, {{300, 200}, {200, 200}},   {{-300, 200}, {-200, 200}},
        {{200, 300}, {200, 200}},  {{200, -300}, {200, -200}}, {{100, 241}, {100, 100}},
        {{100, 242}, {0, 242}},    {{0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OrthoSnap({0, 0}, c.crosshair), c.snapped)
            << c.crosshair.x << "," << c.crosshair.y;
        const lPOINT moved = OrthoSnap({1000, 1000}, {c.crosshair.x + 1000, c.crosshair.y + 1000});
        EXPECT_EQ(moved, (lPOINT{c.snapped.x + 1000, c.snapped.y + 1000}));
    }
}

// A chain of traces: each click hands back the leg from the previous point
// while the rubber band follows the crosshair; a second click at the same
// place ends the chain without a zero-length leg.
TEST_F(EditOverlayTest, ATraceChainGoesOnFromEachClickUntilAClickAtTheSamePlace) {
    overlay.SetReady();
    EXPECT_TRUE(overlay.TraceClick(kEditInsertTrace, {0, 0}).empty());
    overlay.Redraw({300, 400});
    EXPECT_EQ(painter.shown, (std::map<std::string, bool>{{"line 0,0-300,400", true}}));
    EXPECT_EQ(overlay.TraceClick(kEditInsertTrace, {300, 400}),
              (std::vector<lPOINT>{{0, 0}, {300, 400}}));
    overlay.Redraw({900, 400});
    EXPECT_EQ(painter.shown, (std::map<std::string, bool>{{"line 300,400-900,400", true}}));
    EXPECT_EQ(overlay.TraceClick(kEditInsertTrace, {900, 400}),
              (std::vector<lPOINT>{{300, 400}, {900, 400}}));
    EXPECT_TRUE(overlay.TraceClick(kEditInsertTrace, {900, 400}).empty());
    EXPECT_EQ(overlay.Mode(), kEditReady);
    EXPECT_TRUE(painter.shown.empty());
    // The orthogonal tool inserts the snapped leg.
    EXPECT_TRUE(overlay.TraceClick(kEditInsertOrthoTrace, {0, 0}).empty());
    EXPECT_EQ(overlay.TraceClick(kEditInsertOrthoTrace, {30, 500}),
              (std::vector<lPOINT>{{0, 0}, {0, 500}}));
    overlay.End();
    EXPECT_TRUE(painter.shown.empty());
}

// Shift swaps the pair's corner without losing the anchor; in any other
// mode it is not the overlay's key.
TEST_F(EditOverlayTest, ShiftSwapsTheCornerOfA90DegreePair) {
    EXPECT_FALSE(overlay.TogglePairOrder());
    overlay.TraceClick(kEditInsertTracePair, {0, 0});
    overlay.Redraw({500, 300});
    EXPECT_EQ(painter.shown, (std::map<std::string, bool>{{"line 0,0-500,0", true},
                                                          {"line 500,0-500,300", true}}));
    EXPECT_TRUE(overlay.TogglePairOrder());
    EXPECT_EQ(painter.shown, (std::map<std::string, bool>{{"line 0,0-0,300", true},
                                                          {"line 0,300-500,300", true}}));
    EXPECT_EQ(overlay.TraceClick(kEditInsertTracePair, {500, 300}),
              (std::vector<lPOINT>{{0, 0}, {0, 300}, {500, 300}}));
    EXPECT_TRUE(overlay.TogglePairOrder());
    overlay.End();
    EXPECT_FALSE(overlay.TogglePairOrder());
}

// A rectangle tool draws the box to the crosshair and hands back its
// corners; a circle tool draws its circle as one path about its centre; a
// second click at the anchor ends the shape with nothing.
TEST_F(EditOverlayTest, ShapeToolsHandBackTheirTwoPointsAndDrawTheirShape) {
    EXPECT_FALSE(overlay.ShapeClick(kEditInsertOutlineRect, {0, 0}));
    overlay.Redraw({400, 300});
    EXPECT_EQ(painter.shown, (std::map<std::string, bool>{{"line 0,0-400,0", true},
                                                          {"line 400,0-400,300", true},
                                                          {"line 400,300-0,300", true},
                                                          {"line 0,300-0,0", true}}));
    EXPECT_EQ(overlay.ShapeClick(kEditInsertOutlineRect, {400, 300}),
              (std::vector<lPOINT>{{0, 0}, {400, 0}, {400, 300}, {0, 300}}));
    EXPECT_TRUE(painter.shown.empty());
    EXPECT_FALSE(overlay.ShapeClick(kEditInsertCircle, {1000, 1000}));
    overlay.Redraw({1100, 1000});
    EXPECT_EQ(painter.shown, (std::map<std::string, bool>{{"groups 900,900-1100,1100", true}}));
    EXPECT_EQ(platform.StatusText(), "Radius=" + FormatLengthDouble(100));
    EXPECT_FALSE(overlay.ShapeClick(kEditInsertCircle, {1000, 1000}));
    EXPECT_EQ(overlay.Mode(), kEditReady);
    EXPECT_TRUE(painter.shown.empty());
    // The arrow's leader runs from its head.
    EXPECT_FALSE(overlay.ShapeClick(kEditInsertArrow, {0, 0}));
    overlay.Redraw({500, 0});
    EXPECT_EQ(painter.shown, (std::map<std::string, bool>{{"line 0,0-500,0", true}}));
    EXPECT_EQ(overlay.ShapeClick(kEditInsertArrow, {500, 0}),
              (std::vector<lPOINT>{{0, 0}, {500, 0}}));
}

// Three clicks: the second gives the first edge (the rubber band its line
// meanwhile), the third the height across it: the rectangle turns with that
// edge. A third click on the edge's line has no area.
TEST_F(EditOverlayTest, AThreeClickRectangleTakesItsFirstEdgesDirection) {
    EXPECT_FALSE(overlay.ShapeClick(kEditInsertRectPolygon, {0, 0}, true));
    overlay.Redraw({100, 100});
    EXPECT_EQ(painter.shown, (std::map<std::string, bool>{{"line 0,0-100,100", true}}));
    EXPECT_FALSE(overlay.ShapeClick(kEditInsertRectPolygon, {100, 100}));
    overlay.Redraw({0, 100});
    EXPECT_TRUE(painter.shown.contains("line 100,100-50,150"));
    // The status bar shows the sides and the first edge's direction.
    EXPECT_EQ(platform.StatusText(), FormatPointInUnits(141, 71, " X ", false) + " 45");
    EXPECT_EQ(overlay.ShapeClick(kEditInsertRectPolygon, {0, 100}),
              (std::vector<lPOINT>{{0, 0}, {100, 100}, {50, 150}, {-50, 50}}));
    EXPECT_TRUE(painter.shown.empty());

    overlay.ShapeClick(kEditInsertOutlineRect, {0, 0}, true);
    overlay.ShapeClick(kEditInsertOutlineRect, {100, 100});
    EXPECT_EQ(overlay.ShapeClick(kEditInsertOutlineRect, {200, 200}), std::vector<lPOINT>{});

    // Two corners: the sides alone; without area, nothing.
    overlay.ShapeClick(kEditInsertRectPolygon, {0, 0});
    overlay.Redraw({-400, 300});
    EXPECT_EQ(platform.StatusText(), FormatPointInUnits(400, 300, " X ", false));
    overlay.Redraw({-400, 0});
    EXPECT_EQ(platform.StatusText(), "");
    overlay.End();

    // The check-point box turns the same way.
    overlay.ShapeClick(kEditCheckPointBox, {0, 0}, true);
    overlay.ShapeClick(kEditCheckPointBox, {100, 100});
    EXPECT_EQ(overlay.ShapeClick(kEditCheckPointBox, {0, 100}),
              (std::vector<lPOINT>{{0, 0}, {100, 100}, {50, 150}, {-50, 50}}));
}

// A script's brush outline, round or square, follows the crosshair centred
// on it until the overlay ends; a width of 0 draws nothing.
TEST_F(EditOverlayTest, TheDraggedOutlineFollowsTheCrosshair) {
    for (const bool round : {true, false}) {
        overlay.ShowDraggedOutline(round, 200, {1000, 1000});
        EXPECT_EQ(overlay.Mode(), kEditDraggedOutline);
        EXPECT_EQ(painter.shown, (std::map<std::string, bool>{{"groups 900,900-1100,1100", true}}));
        overlay.Redraw({0, 0});
        EXPECT_EQ(painter.shown, (std::map<std::string, bool>{{"groups -100,-100-100,100", true}}));
        overlay.End();
        EXPECT_TRUE(painter.shown.empty());
    }
    overlay.ShowDraggedOutline(true, 0, {0, 0});
    EXPECT_TRUE(painter.shown.empty());
    overlay.End();
}

// The chord first (mode 19, its line following the crosshair), then the arc
// through the third point drawn as one path with the chord; a third point
// on the chord's line gives no arc, and the tool waits for the next chord.
TEST_F(EditOverlayTest, AnArcToolTakesItsChordThenItsThirdPoint) {
    EXPECT_FALSE(overlay.ArcClick(kEditInsertArc3Point, {0, 0}));
    EXPECT_EQ(overlay.Mode(), kEditArcChord);
    overlay.Redraw({100, 0});
    EXPECT_EQ(painter.shown, (std::map<std::string, bool>{{"line 0,0-100,0", true}}));
    EXPECT_FALSE(overlay.ArcClick(kEditInsertArc3Point, {100, 0}));
    EXPECT_EQ(overlay.Mode(), kEditInsertArc3Point);
    overlay.Redraw({50, 50});
    EXPECT_EQ(painter.shown, (std::map<std::string, bool>{{"line 0,0-100,0", true},
                                                          {"open path 0,0-50,50", true}}));
    overlay.Redraw({200, 0});
    EXPECT_EQ(painter.shown, (std::map<std::string, bool>{{"line 0,0-100,0", true}}));
    EXPECT_FALSE(overlay.ArcClick(kEditInsertArc3Point, {200, 0}));
    EXPECT_EQ(overlay.Mode(), kEditReady);

    overlay.ArcClick(kEditInsertArc3Point, {0, 0});
    overlay.ArcClick(kEditInsertArc3Point, {100, 0});
    const std::optional<lARC> arc = overlay.ArcClick(kEditInsertArc3Point, {50, 50});
    ASSERT_TRUE(arc);
    EXPECT_EQ(arc->centre, (lPOINT{50, 0}));
    EXPECT_TRUE(painter.shown.empty());
}

// Edges from click to click; a click on the last vertex closes only after
// two edges (before, it just clears them). Shift+Ctrl+J's vertex is the
// entered one nearest the crosshair inside the window.
TEST_F(EditOverlayTest, AnEdgePolygonClosesOnItsLastVertexAfterTwoEdges) {
    EXPECT_FALSE(overlay.NearestEnteredVertex({0, 0}, {-1000, -1000, 1000, 1000}));
    EXPECT_FALSE(overlay.EdgePolygonClick({0, 0}));
    EXPECT_FALSE(overlay.EdgePolygonClick({100, 0}));
    EXPECT_FALSE(overlay.EdgePolygonClick({100, 0}));
    EXPECT_EQ(overlay.Mode(), kEditInsertEdgePolygon);
    EXPECT_FALSE(overlay.NearestEnteredVertex({0, 0}, {-1000, -1000, 1000, 1000}));
    EXPECT_FALSE(overlay.EdgePolygonClick({100, 100}));
    EXPECT_FALSE(overlay.EdgePolygonClick({0, 100}));
    overlay.Redraw({10, 10});
    EXPECT_EQ(painter.shown, (std::map<std::string, bool>{{"line 100,0-100,100", true},
                                                          {"line 100,100-0,100", true},
                                                          {"line 0,100-10,10", true}}));
    EXPECT_EQ(overlay.NearestEnteredVertex({10, 60}, {-1000, -1000, 1000, 1000}), (lPOINT{0, 100}));
    EXPECT_EQ(overlay.NearestEnteredVertex({90, 10}, {-1000, -1000, 1000, 1000}), (lPOINT{100, 0}));
    EXPECT_EQ(overlay.NearestEnteredVertex({90, 10}, {50, 50, 1000, 1000}), (lPOINT{100, 100}));
    EXPECT_EQ(overlay.EdgePolygonClick({0, 100}),
              (std::vector<lPOINT>{{100, 0}, {100, 100}, {0, 100}}));
    EXPECT_EQ(overlay.Mode(), kEditIdle);
    EXPECT_TRUE(painter.shown.empty());
}

} // namespace
} // namespace kv
