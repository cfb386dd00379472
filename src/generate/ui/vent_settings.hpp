#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "generate/fill/vent_run.hpp"

#include <cstdint>
#include <string>

namespace kv {

// The vent values kept for the program's run (not in the settings file):
// the vent layers ("All" or "l" or "l-m") and the vent sheet's source
// layers. UI thread only.
struct VENT_RUN_VALUES {
    std::string layersText = "All";
    SET_OF_SMALL_INTS sourceLayers;
};
VENT_RUN_VALUES& VentRunValues();

// The vent block of the settings record, the fill values it shares and the
// run values.
polyfill::VENT_OPTIONS ReadVentOptions();
// All of them stored back.
void StoreVentOptions(const polyfill::VENT_OPTIONS& options);

// The "Vent" page's values, as VentSetup takes them.
struct VENT_SETUP {
    std::int32_t polygonClearance = 0;
    std::int32_t gap = 0;
    std::int32_t shortestTrace = 0;
    bool outside = false;
    bool inside = false;
    bool offsetPairs = false;
    std::int32_t pairOffset = 0;
    bool stagger = false;
};

// Each writes its values into the settings record and records its macro
// statement. The starburst angle is kept only within 0.9..45 degrees; the
// hatch angles are normalised into (-90, 90].
void VentSetupStarburst(double angle);
void VentSetupHatch(double hatchAngle, double crosshatchAngle);
void VentSetupGeneral(const VENT_SETUP& setup);

} // namespace kv
