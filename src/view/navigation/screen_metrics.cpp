/*
 * Keeps one record of screen metrics for the program and passes its resolution on to the view and
 * the mark. The calibration lives in the settings and is read in ApplyScreenMetrics, so a pair
 * stored with SetScreenCalibrationSetting takes effect at the next such call.
 */
#include "view/navigation/screen_metrics.hpp"

#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/view_mark.hpp"

namespace kv::view {

SCREEN_METRICS& ScreenMetrics() {
    static SCREEN_METRICS metrics;
    return metrics;
}

DPOINT ScreenCalibrationSetting() {
    const CAM_SETTINGS& record = CamSettings();
    return {record.Get(settings::kScreenCalibrationX), record.Get(settings::kScreenCalibrationY)};
}

void SetScreenCalibrationSetting(DPOINT pixelsPerMm) {
    CAM_SETTINGS& record = CamSettings();
    record.Set(settings::kScreenCalibrationX, pixelsPerMm.x);
    record.Set(settings::kScreenCalibrationY, pixelsPerMm.y);
}

void ApplyScreenMetrics(const SCREEN_FACTS& facts) {
    SCREEN_METRICS& metrics = ScreenMetrics();
    // The 0, 0 pair asks for the system's own values, kept beside the calibrated ones.
    metrics.systemPixelsPerMm = ScreenPixelsPerMm({0.0, 0.0}, facts.dotsPerInch);
    metrics.pixelsPerMm = ScreenPixelsPerMm(ScreenCalibrationSetting(), facts.dotsPerInch);
    metrics.characterWidth = facts.characterWidth;
    metrics.characterHeight = facts.characterHeight;
    metrics.windowTextColour = facts.windowTextColour;
    metrics.greyTextColour = facts.greyTextColour;
    VIEW_STATE& view = TheView();
    // Must be set before UpdateViewScale, which works from the view's pixels per millimetre.
    view.pixelsPerMm = metrics.pixelsPerMm;
    UpdateViewScale(view);
    TheMark().markerSize = MarkerSizeForScreen(facts.screenRows, metrics.pixelsPerMm);
}

} // namespace kv::view
