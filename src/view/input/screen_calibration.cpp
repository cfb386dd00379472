#include "view/input/screen_calibration.hpp"

#include "foundation/text/format.hpp"
#include "view/navigation/view_state.hpp"

namespace kv::view {

namespace {

constexpr double kCalibrationTolerance = 0.02;

bool Near(double value, double reference) {
    return value >= reference * (1.0 - kCalibrationTolerance) &&
           value <= reference * (1.0 + kCalibrationTolerance);
}

bool BothNear(DPOINT value, DPOINT reference) {
    return Near(value.x, reference.x) && Near(value.y, reference.y);
}

} // namespace

DPOINT MeasuredPixelsPerMm(const lRECT& frame, DPOINT scale, bool inchUnits) {
    const double side = inchUnits ? kInchSquareMm : kMetricSquareMm;
    const double width = static_cast<double>(std::int64_t{frame.maxx} - frame.minx);
    const double height = static_cast<double>(std::int64_t{frame.maxy} - frame.miny);
    return {static_cast<double>(RoundWide(width * scale.x)) / side,
            static_cast<double>(RoundWide(height * scale.y)) / side};
}

CALIBRATION_RESULT EvaluateCalibration(DPOINT measured, DPOINT inUse, DPOINT system,
                                       DPOINT calibration) {
    if (BothNear(measured, inUse)) {
        return {CalibrationOutcome::kKept, calibration};
    }
    if (BothNear(measured, system)) {
        return {CalibrationOutcome::kSystemValues, {0.0, 0.0}};
    }
    return {CalibrationOutcome::kMeasured, measured};
}

bool IsSmallerThanMillimetres(DPOINT pixelsPerMm, double lengthMm, std::int32_t width,
                              std::int32_t height) {
    return width < RoundWide(pixelsPerMm.x * lengthMm) ||
           height < RoundWide(pixelsPerMm.y * lengthMm);
}

std::string FormatPixelsPerMm(DPOINT pixelsPerMm) {
    return FormatString("%.3f X %.3f", pixelsPerMm.x, pixelsPerMm.y);
}

} // namespace kv::view
