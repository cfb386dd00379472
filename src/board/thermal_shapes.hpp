#pragma once

#include "board/aperture_shape.hpp"

#include <cstdint>
#include <string>

namespace kv {

struct THERMAL_PARAMS {
    std::int32_t outer = 0;
    std::int32_t inner = 0;
    std::int32_t cutWidth = 0;
    double angle = 0;
    std::int32_t cutCount = 0;
};

// 15 mil in an imperial database, 0.4 mm in a metric one.
std::int32_t DefaultThermalCutWidth();
THERMAL_PARAMS ThermalParamsDefault(std::int32_t outer, std::int32_t inner);
THERMAL_PARAMS ThermalParamsFromShape(const DC_SHAPE& shape);
// "Outer=%s Inner=%s Cut=%s X %d Angle=%s" in display units.
std::string DescribeThermal(const THERMAL_PARAMS& params);

// A fresh block: nothing set and no cuts.
std::unique_ptr<THERMAL_BLOCK> NewThermalBlock();
// Corrects the cut width, inner diameter and angle; false for an invalid outer
// diameter or cut count.
bool ValidateThermal(DC_SHAPE& shape);
// Makes a raw thermal an H with 4 cuts at 45 degrees, validates, and rebuilds
// the cut records; false when there is no block or it is invalid.
bool NormalizeThermalShape(DC_SHAPE& shape);
// Builds an H; the undefined kind ? when the parameters are invalid.
void MakeThermalShape(DC_SHAPE& shape, const THERMAL_PARAMS& params);

} // namespace kv
