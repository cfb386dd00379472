#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "generate/fill/polygon_fill_run.hpp"

namespace kv {

// The fill values kept for the program's run (not in the settings file):
// the fill sheet's source layers, gap tolerance, nesting, rounding, hatch
// spacing and pen size. UI thread only.
struct FILL_RUN_VALUES {
    SET_OF_SMALL_INTS sourceLayers;
    std::int32_t gapTolerance = 0;
    std::uint8_t nestingMode = 2;
    std::uint8_t roundDecimals = 4;
    std::int32_t hatchSpacing = 0;
    std::int32_t penSize = 0;
};
FILL_RUN_VALUES& FillRunValues();

// The fill block of the settings record with the run values.
polyfill::POLYGON_FILL_OPTIONS ReadFillOptions();
// Both stored back.
void StoreFillOptions(const polyfill::POLYGON_FILL_OPTIONS& options);

} // namespace kv
