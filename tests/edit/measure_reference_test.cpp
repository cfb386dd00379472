#include "../board/command_board.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "edit/edit_overlay.hpp"
#include "foundation/reporting/reporting_state.hpp"

#include <gtest/gtest.h>

namespace kv {
namespace {

class MeasureReferenceTest : public CommandBoardTest {
protected:
    MeasureReferenceTest() {
        SetLayerFlags(1, kLayerVisible, 0);
        overlay.SetMeasureFromEdges(true);
    }

    EDIT_OVERLAY overlay;
};

// From edges, the reference is the selected outlines' point nearest the
// crosshair, and it follows the crosshair round the outline until a click
// holds the measurement.
TEST_F(MeasureReferenceTest, FromEdgesTheNearestPointOfTheSelectedOutlinesIsTheReference) {
    Square({kSelectedBank, 1, 1}, {0, 0}, 100);
    Square({kSelectedBank, 1, 1}, {1000, 0}, 100);
    ASSERT_TRUE(overlay.SetMeasureReference(true, {50, 50}));
    EXPECT_TRUE(overlay.MeasuresFromOutline());
    overlay.Redraw({300, 50});
    EXPECT_EQ(overlay.MeasureReference(), (lPOINT{100, 50}));
    EXPECT_EQ(overlay.CurrentVector({300, 50}), (lPOINT{200, 0}));
    overlay.Redraw({800, 300});
    EXPECT_EQ(overlay.MeasureReference(), (lPOINT{1000, 100}));

    overlay.MeasuringClick({50, 400});
    EXPECT_TRUE(overlay.MeasurementHeld());
    EXPECT_EQ(overlay.CurrentVector({900, 900}), (lPOINT{0, 300}));
    overlay.End();
    EXPECT_FALSE(overlay.MeasuresFromOutline());
}

// With no outline to measure from, error 36 and no measurement; an outline
// given is measured from whatever is selected.
TEST_F(MeasureReferenceTest, WithoutAnOutlineToMeasureFromErrorThirtySixAndNoMeasurement) {
    EXPECT_FALSE(overlay.SetMeasureReference(true, {50, 50}));
    EXPECT_EQ(LastErrorNumber(), 36);
    EXPECT_EQ(overlay.Flags() & kOverlayMeasuring, 0);

    ASSERT_TRUE(
        overlay.SetMeasureReference(true, {0, 0}, GroupListPtr(NewSquareGroup({-200, -200}, 100))));
    overlay.Redraw({-50, -150});
    EXPECT_EQ(overlay.MeasureReference(), (lPOINT{-100, -150}));
}

} // namespace
} // namespace kv
