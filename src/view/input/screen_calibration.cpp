/*
 * Calibrates the screen in two steps that share the view's frame. The start step asks the user and
 * sets the frame to a square of known size; once the user has resized it to look right, the finish
 * step divides its pixels by the known millimetres. The measured pair is then compared with the
 * values in use and the system's to choose what to store. The metrics in use are only read here,
 * which is why the user is told to restart.
 */
#include "view/input/screen_calibration.hpp"

#include "foundation/files/program_folders.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "foundation/text/format.hpp"
#include "view/navigation/screen_metrics.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/view_frame.hpp"

#include <cstdint>

namespace kv::view {

namespace {

constexpr double kCalibrationTolerance = 0.02;

// The band is relative to the reference and includes its ends: about 3.92 to 4.08 for 4.0. A
// reference of 0 matches only 0, and a negative one matches nothing because its bounds swap.
bool Near(double value, double reference) {
    return value >= reference * (1.0 - kCalibrationTolerance) &&
           value <= reference * (1.0 + kCalibrationTolerance);
}

bool BothNear(DPOINT value, DPOINT reference) {
    return Near(value.x, reference.x) && Near(value.y, reference.y);
}

constexpr const char* kPixelsPerMmName = "pixels per mm";
// The square's corner from the window's lower-left corner and its side, in
// micrometres (metric) or ten-thousandths of an inch, times the resolution
// factor.
constexpr double kSquareInset = 2500.0;
// These sides must stay equal to kMetricSquareMm and kInchSquareMm, by which the measurement
// divides: 60000 micrometres are 60 mm, and 20000 ten-thousandths of an inch are 50.8 mm.
constexpr double kMetricSquareSide = 60000.0;
constexpr double kInchSquareSide = 20000.0;

bool StartCalibration() {
    const SCREEN_METRICS& metrics = ScreenMetrics();
    const std::string question = FormatString(
        "The purpose of this operation is to accurately calibrate your screen so that\n"
        "at zoom level 1.0 objects will show at accurate dimensions on screen.\n"
        "It is also useful for adjusting screen aspect ratio (so that a circle will not "
        "show\nas an oval).\n"
        "You will be prompted to size a rectangle on screen so that it shows as a square\n"
        "of given dimensions. The dimension is 2 inches if you are in English mode\n"
        "or 6 cm in metric.\n\n"
        "Current settings for the screen resolution in %s: %s\n"
        "Operating system reports: %s",
        kPixelsPerMmName, FormatPixelsPerMm(metrics.pixelsPerMm).c_str(),
        FormatPixelsPerMm(metrics.systemPixelsPerMm).c_str());
    // Any answer but 1 leaves before the frame or the view is touched.
    if (AskYesNo(question, true, false) != 1) {
        return false;
    }
    VIEW_STATE& view = TheView();
    const double step = ResolutionFactor();
    const double side = (MetricDatabase() ? kMetricSquareSide : kInchSquareSide) * step;
    // The sums are made in 64 bits because a window edge near the int32_t limit plus the inset or
    // the side could overflow; clamping brings the corners back into range.
    const std::int64_t left =
        std::int64_t{view.visibleWindow.minx} + RoundWide(kSquareInset * step);
    const std::int64_t bottom =
        std::int64_t{view.visibleWindow.miny} + RoundWide(kSquareInset * step);
    // Dividing by the zoom keeps the square's size on screen the same at any zoom: with a factor
    // of 1, the metric side is 60000 units at zoom 1 and 30000 at zoom 2.
    const std::int64_t length = RoundWide(side / view.zoom);
    const lRECT square{ClampToViewRange(left), ClampToViewRange(bottom),
                       ClampToViewRange(left + length), ClampToViewRange(bottom + length)};
    SetFrameRect(view, TheFrame(), square);
    ShowPointInView(view, square.maxx, square.maxy, true);
    return true;
}

void FinishCalibration() {
    SCREEN_METRICS& metrics = ScreenMetrics();
    // The units are read again here, so they must be the same as in the start step, or the pixels
    // would be divided by the wrong side.
    const DPOINT measured =
        MeasuredPixelsPerMm(TheFrame().rect, TheView().scale, !MetricDatabase());
    const CALIBRATION_RESULT result = EvaluateCalibration(
        measured, metrics.pixelsPerMm, metrics.systemPixelsPerMm, ScreenCalibrationSetting());
    if (result.outcome == CalibrationOutcome::kKept) {
        InfoBox("Old settings were accurate and have beed preserved");
        return;
    }
    SetScreenCalibrationSetting(result.calibration);
    // For the system's values the stored calibration is 0, 0, so the message takes its numbers
    // from the metrics instead.
    const DPOINT next =
        result.outcome == CalibrationOutcome::kSystemValues ? metrics.systemPixelsPerMm : measured;
    InfoBox("You must close and restart %s for changes to take effect.\nNew resolution is: %s %s",
            ApplicationName().c_str(), FormatPixelsPerMm(next).c_str(), kPixelsPerMmName);
}

} // namespace

// Each axis is measured alone, so unequal results correct the aspect ratio. Pixels are rounded to
// whole ones before the division: a metric frame 60000 units wide at scale 0.004 is 240 pixels,
// hence 4.0 per mm.
DPOINT MeasuredPixelsPerMm(const lRECT& frame, DPOINT scale, bool inchUnits) {
    const double side = inchUnits ? kInchSquareMm : kMetricSquareMm;
    const double width = static_cast<double>(std::int64_t{frame.maxx} - frame.minx);
    const double height = static_cast<double>(std::int64_t{frame.maxy} - frame.miny);
    return {static_cast<double>(RoundWide(width * scale.x)) / side,
            static_cast<double>(RoundWide(height * scale.y)) / side};
}

// The values in use are tested first, so they win where both bands overlap. With 4.0 in use and
// 3.8 from the system on both axes, 3.95 is kept, 3.85 clears the calibration and 3.9 is stored as
// measured.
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

bool CalibrateScreen(CalibrationStep step) {
    if (!ViewService().ViewWindowExists()) {
        return false;
    }
    if (step == CalibrationStep::kStart) {
        return StartCalibration();
    }
    FinishCalibration();
    return true;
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
