#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <string>

namespace kv::view {

// The side of the calibration square: 60 mm with metric units, 2 inches
// with inch units.
inline constexpr double kMetricSquareMm = 60.0;
inline constexpr double kInchSquareMm = 50.8;

// Pixels per millimetre of the frame the user sized at the view's scale.
DPOINT MeasuredPixelsPerMm(const lRECT& frame, DPOINT scale, bool inchUnits);

enum class CalibrationOutcome {
    // Within 2 % of the values in use: nothing changes.
    kKept,
    // Within 2 % of the system's values: the calibration is cleared.
    kSystemValues,
    kMeasured,
};

struct CALIBRATION_RESULT {
    CalibrationOutcome outcome = CalibrationOutcome::kKept;
    // The settings' calibration after it: 0, 0 for the system's values.
    DPOINT calibration;
};

CALIBRATION_RESULT EvaluateCalibration(DPOINT measured, DPOINT inUse, DPOINT system,
                                       DPOINT calibration);

enum class CalibrationStep {
    // Asks, then makes the square the frame with the crosshair on its
    // upper-right corner.
    kStart = 0,
    // Measures the frame the user sized and stores the verdict.
    kFinish = 1,
};

// The screen calibration command. False when the user declined or there is
// no view window. The new values are stored in the settings and take effect
// at the next start.
bool CalibrateScreen(CalibrationStep step);

// A drag that small is a click: the width below x pixels per mm times the
// length, or the height below y's (each product rounded).
bool IsSmallerThanMillimetres(DPOINT pixelsPerMm, double lengthMm, std::int32_t width,
                              std::int32_t height);

// "%.3f X %.3f".
std::string FormatPixelsPerMm(DPOINT pixelsPerMm);

} // namespace kv::view
