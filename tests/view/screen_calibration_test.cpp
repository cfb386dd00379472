#include "view/input/screen_calibration.hpp"

#include <gtest/gtest.h>

namespace kv::view {

namespace {

void ExpectPoint(DPOINT actual, DPOINT expected) {
    EXPECT_DOUBLE_EQ(actual.x, expected.x);
    EXPECT_DOUBLE_EQ(actual.y, expected.y);
}

TEST(ScreenCalibrationTest, TheSizedSquareKeepsResetsOrStoresTheCalibration) {
    const DPOINT inUse{4.0, 4.0};
    const DPOINT system{3.78, 3.78};
    // 1.5 % off the values in use.
    const CALIBRATION_RESULT kept = EvaluateCalibration({4.06, 3.94}, inUse, system, inUse);
    EXPECT_EQ(kept.outcome, CalibrationOutcome::kKept);
    ExpectPoint(kept.calibration, inUse);
    // 3 % off the calibration, within 2 % of the system's values.
    const CALIBRATION_RESULT reset = EvaluateCalibration({3.85, 3.85}, inUse, system, inUse);
    EXPECT_EQ(reset.outcome, CalibrationOutcome::kSystemValues);
    ExpectPoint(reset.calibration, {0.0, 0.0});
    const CALIBRATION_RESULT stored = EvaluateCalibration({4.5, 4.2}, inUse, system, inUse);
    EXPECT_EQ(stored.outcome, CalibrationOutcome::kMeasured);
    ExpectPoint(stored.calibration, {4.5, 4.2});
    EXPECT_EQ(FormatPixelsPerMm({3.7795, 4.0}), "3.780 X 4.000");
}

TEST(ScreenCalibrationTest, TheMeasureComesFromTheFrameAtTheViewsScale) {
    // 60 mm in 10 nm units, 4 pixels per mm.
    const lRECT metric{0, 0, 6000000, 3000000};
    ExpectPoint(MeasuredPixelsPerMm(metric, {0.00004, 0.00008}, false), {4.0, 4.0});
    const lRECT inch{-1000, -1000, 1000, 1000};
    ExpectPoint(MeasuredPixelsPerMm(inch, {0.127, 0.0635}, true), {5.0, 2.5});
}

TEST(ScreenCalibrationTest, ADragBelowTheLengthEitherWayIsAClick) {
    struct Case {
        std::int32_t width;
        std::int32_t height;
        bool smaller;
    };
    // 4 pixels per mm, 1.4 mm: 6 pixels (5.6 rounded).
    const Case cases[] = {{6, 6, false}, {5, 6, true}, {6, 5, true}, {40, 0, true}, {0, 0, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsSmallerThanMillimetres({4.0, 4.0}, 1.4, c.width, c.height), c.smaller)
            << c.width << " x " << c.height;
    }
}

} // namespace

} // namespace kv::view
