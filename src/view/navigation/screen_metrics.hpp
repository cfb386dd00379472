#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>

namespace kv::view {

// What the window system tells of the screen and the main window's font.
struct SCREEN_FACTS {
    // Logical dots per inch in x and y.
    DPOINT dotsPerInch{96.0, 96.0};
    // The screen's height in device pixels.
    std::int32_t screenRows = 1080;
    std::int32_t characterWidth = 8;
    std::int32_t characterHeight = 16;
    // 0x00BBGGRR.
    std::uint32_t windowTextColour = 0;
    std::uint32_t greyTextColour = 0x808080;
};

// The screen metrics, filled once when the main frame is made.
struct SCREEN_METRICS {
    // In use: the settings' calibration when set, else the system's.
    DPOINT pixelsPerMm{96.0 / 25.4, 96.0 / 25.4};
    // What the system reports, whatever the calibration.
    DPOINT systemPixelsPerMm{96.0 / 25.4, 96.0 / 25.4};
    std::int32_t characterWidth = 8;
    std::int32_t characterHeight = 16;
    std::uint32_t windowTextColour = 0;
    std::uint32_t greyTextColour = 0x808080;
};

SCREEN_METRICS& ScreenMetrics();

// The settings' calibration pair; 0, 0 means the system's values.
DPOINT ScreenCalibrationSetting();
void SetScreenCalibrationSetting(DPOINT pixelsPerMm);

// Fills ScreenMetrics() from the facts and the settings' calibration, gives
// the view its pixels per millimetre (and so its scale) and the mark its
// marker size.
void ApplyScreenMetrics(const SCREEN_FACTS& facts);

} // namespace kv::view
