#include "../board/board_fixture.hpp"
#include "edit/edit_overlay.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "reporting_fixture.hpp"
#include "units_fixture.hpp"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>

namespace kv {
namespace {

// Counts what is on the screen: a line or label drawn twice is gone.
class CountingPainter final : public EDIT_OVERLAY_PAINTER {
public:
    void XorLine(lPOINT from, lPOINT to) override { Flip("line", from, to); }
    void XorDistanceLabel(lPOINT from, lPOINT to, const std::string& secondText) override {
        Flip("label " + secondText, from, to);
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
    EXPECT_EQ(painter.shown, (std::map<std::string, bool>{{"line 0,0-100,0", true},
                                                          {"line 0,100-0,0", true},
                                                          {"line 10,10-20,10", true},
                                                          {"line 100,0-100,100", true},
                                                          {"line 100,100-0,100", true}}));
    overlay.End();
    EXPECT_TRUE(painter.shown.empty());
    EXPECT_FALSE(overlay.HasHighlight());
}

} // namespace
} // namespace kv
