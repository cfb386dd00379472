#include "edit/edit_overlay.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "selection_board_fixture.hpp"
#include "view/input/measuring_clicks.hpp"
#include "view/input/tool_clicks.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/view_mark.hpp"
#include "view/texts/point_texts.hpp"

#include <gtest/gtest.h>

namespace kv::view {

namespace {

constexpr std::uint32_t kDimensionTool = 33291;

class MeasuringToolsTest : public SelectionBoardTest {
protected:
    ~MeasuringToolsTest() override {
        TheEditOverlay().End();
        TheEditOverlay().SetMeasureFromEdges(false);
        TheView().crosshair = {};
    }

    void ClickAt(TOOL_STATE& tool, lPOINT at) {
        TheView().crosshair = at;
        RunToolClick(scope.job(), TheView(), tool, {});
    }
};

// The second point must be more than a tenth of an inch from the first on
// one axis; closer, the tool beeps and waits at step 1 for another second
// point. The third click is the text's place: the insertion is not there
// yet and the tool starts over.
TEST_F(MeasuringToolsTest, DimensioningWantsItsPointsMoreThanATenthOfAnInchApart) {
    const std::int32_t tenth = RoundToInt(0.1 * UnitsToDatabaseFactor(kUnitsInch));
    TOOL_STATE tool{kDimensionTool, 0, 1};
    ClickAt(tool, {100, 200});
    EXPECT_EQ(tool.step, 1);
    EXPECT_EQ(platform.StatusText(), "Dimension from " + FormatPoint({100, 200}, ", ") + " ");

    for (const lPOINT tooClose : {lPOINT{100 + tenth, 200 - tenth}, lPOINT{100, 200}}) {
        ClickAt(tool, tooClose);
        EXPECT_EQ(tool.step, 1);
        EXPECT_EQ(platform.StatusText(),
                  "Measurement too small (" + FormatLengthDouble(tooClose.x - 100) + ")");
    }

    ClickAt(tool, {100, 201 + tenth});
    EXPECT_EQ(tool.step, 2);
    EXPECT_EQ(TheDimensionPoints()[1], (lPOINT{100, 201 + tenth}));
    EXPECT_EQ(platform.StatusText(), "Dimension from " + FormatPoint({100, 200}, ", ") + " to " +
                                         FormatPoint({100, 201 + tenth}, ", "));
    ClickAt(tool, {0, 0});
    EXPECT_EQ(tool.step, 0);
}

// The measuring tool's clicks start and hold a measurement at the
// crosshair.
TEST_F(MeasuringToolsTest, TheMeasuringToolsClicksStartAndHoldAMeasurement) {
    TOOL_STATE tool{kToolMeasure, 0, 1};
    ClickAt(tool, {-500, 700});
    EXPECT_EQ(TheEditOverlay().MeasureReference(), (lPOINT{-500, 700}));
    ClickAt(tool, {2500, 4700});
    EXPECT_TRUE(TheEditOverlay().MeasurementHeld());
    EXPECT_EQ(TheEditOverlay().CurrentVector({0, 0}), (lPOINT{3000, 4000}));
}

// From edges, the click that starts a measurement picks the element at the
// crosshair, whose outline is measured from; the next holds the distance to
// its nearest edge.
TEST_F(MeasuringToolsTest, FromEdgesAClickPicksTheElementWhoseOutlineIsMeasuredFrom) {
    Square(1, {0, 0}, 1000);
    TheEditOverlay().SetMeasureFromEdges(true);
    TOOL_STATE tool{kToolMeasure, 0, 1};
    ClickAt(tool, {500, 400});
    ASSERT_TRUE(TheEditOverlay().MeasuresFromOutline());
    TheEditOverlay().Redraw({3000, 400});
    EXPECT_EQ(TheEditOverlay().MeasureReference(), (lPOINT{1000, 400}));
    ClickAt(tool, {3000, 400});
    EXPECT_TRUE(TheEditOverlay().MeasurementHeld());
    EXPECT_EQ(TheEditOverlay().CurrentVector({0, 0}), (lPOINT{2000, 0}));
}

// The midpoint tool's first click anchors the rubber line; the second puts
// the mark halfway, each coordinate truncated, and the tool starts over.
TEST_F(MeasuringToolsTest, TheMidpointToolMarksHalfwayBetweenItsTwoClicks) {
    TOOL_STATE tool{kToolMidpoint, 0, 1};
    ClickAt(tool, {100, 200});
    EXPECT_EQ(tool.step, 1);
    EXPECT_EQ(TheEditOverlay().Mode(), kEditMidpoint);
    ClickAt(tool, {301, -401});
    EXPECT_EQ(tool.step, 0);
    EXPECT_EQ(TheEditOverlay().Mode(), kEditIdle);
    EXPECT_EQ(TheMark().position, (lPOINT{200, -100}));
    TheMark() = VIEW_MARK{};
}

} // namespace
} // namespace kv::view
