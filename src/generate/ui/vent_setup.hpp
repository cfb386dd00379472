#pragma once

#include <cstdint>

namespace kv {

// The vent options of the settings record that the vent sheet and the
// automation members set. Each writes its group and records its statement.

// The "Vent" page's values: lengths in database units.
struct VENT_SETUP {
    std::int32_t polygonClearance = 0;
    std::int32_t gap = 0;
    std::int32_t shortestTrace = 0;
    bool outlineOutside = false;
    bool outlineInside = false;
    bool offsetLayerPairs = false;
    std::int32_t layerPairOffset = 0;
    bool staggerOddRows = false;
};

// The starburst's angle between rays, which must lie in [0.9, 45] degrees.
inline constexpr double kMinStarburstAngle = 0.9;
inline constexpr double kMaxStarburstAngle = 45.0;

// False, nothing written or recorded, for an angle outside the range.
bool VentSetupStarburst(double angle);
// The hatch angle and the crosshatch angle, each kept in (-90, 90].
void VentSetupHatch(double hatchAngle, double crosshatchAngle);
void VentSetup(const VENT_SETUP& setup);

} // namespace kv
