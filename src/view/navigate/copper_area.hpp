#pragma once

#include "foundation/containers/small_int_set.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {
class Job;
}

namespace kv::view {

// How the copper area is taken; the dialog offers the first three, scripts
// all five.
enum CopperAreaMethod : std::uint8_t {
    kCopperLayerByLayer = 0,
    kCopperCombined = 1,
    kCopperUpperLower = 2,
    kCopperOnlyUpper = 3,
    kCopperOnlyLower = 4,
};
inline constexpr int kCopperAreaMethodCount = 5;

// The raster resolution's range, in mils or hundredths of a millimetre.
inline constexpr double kMinCopperResolution = 0.005;
inline constexpr double kMaxCopperResolution = 20.0;

// "Layer by layer", "Combined", "Upper/Lower", "OnlyUpper", "OnlyLower".
std::string_view CopperAreaMethodName(int method);
// The method a name gives (case ignored); -1 when none.
int FindCopperAreaMethod(std::string_view name);

struct COPPER_AREA_PARAMS {
    // Database units; 0 adds no hole walls.
    std::int32_t thickness = 0;
    std::uint8_t method = kCopperLayerByLayer;
    // The pixel size in mils (inch database) or 0.01 mm (metric database).
    double resolution = 2.0;
};

// The thickness and method the job keeps in its copper-area block, the
// resolution the settings record's.
COPPER_AREA_PARAMS StoredCopperAreaParams(Job& job);
void StoreCopperAreaParams(Job& job, const COPPER_AREA_PARAMS& params);

// What one run found, in square display units; -1 where nothing was
// computed. Index 1 also holds the combined result.
struct COPPER_AREA_RESULT {
    std::array<double, 256> areas{};
    double frameArea = 0;
    int upper = 0;
    int lower = 0;
    // The sum of the percentages, or -1 when the run failed.
    double sum = -1.0;
};

// Renders the shown layers of the set over the frame at the resolution,
// counts the covered pixels tile by tile and appends the "COPPER Area Report"
// to the report file. Numbered errors end the run with -1. Whatever way it
// ends, every layer's flags and board layer are as they were.
double RunCopperArea(const COPPER_AREA_PARAMS& params, const SET_OF_SMALL_INTS& layers,
                     bool showReport, COPPER_AREA_RESULT& result);

// "%d) %5.1f%% %7.3f" items joined by ", " for the method's rows; "?" for a
// failed run.
std::string CopperAreaValuesText(const COPPER_AREA_RESULT& result, int method);

// The layers the dialog offers for a method: the outer copper and mask
// layers of each side with the drill layer for Upper/Lower, else the first
// shown layer of each board layer.
SET_OF_SMALL_INTS CopperAreaLayerChoice(int method);

} // namespace kv::view
