#pragma once

#include "board/dcodes/aperture_shape.hpp"

#include <array>
#include <cstdint>
#include <span>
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
// Makes the shape an H of outer diameter its first size with that many spokes
// of that width (0: the default width); an inner diameter not between 1 and
// the outer one becomes outer - 2 x spoke width, 0.8 x outer when that is
// below 1. False when no valid thermal results (the shape is then empty).
bool SetThermalShape(DC_SHAPE& shape, std::int32_t inner, std::int32_t spokeWidth,
                     std::int32_t spokeCount);
// Makes the shape an H owning the block, with these values; the result of
// ValidateThermal (the cut records are not rebuilt).
bool SetThermalData(DC_SHAPE& shape, std::unique_ptr<THERMAL_BLOCK> block, std::int32_t inner,
                    std::int32_t cutWidth, std::int32_t cutCount);
// The destination takes the source's kind and thermal block (a fresh block
// for a raw thermal; no source makes it a raw thermal with cut width 0) and
// is normalised. An invalid result is reported, error 39 naming the D-code
// when number is not 0, else error 69; false then.
bool AssignThermal(DC_SHAPE& destination, const DC_SHAPE* source, std::int32_t number);

inline constexpr std::size_t kThermalImageSize = 240;
inline constexpr std::size_t kParamRecordSize = 24;
// An empty parameter record: a paint flat line of width 0 at the origin.
void InitParamRecord24(std::span<std::uint8_t, kParamRecordSize> record);
// The block as the job file stores it: parameters, then the ring and the cut
// records as a primitive list, the first cut highest; unused slots empty.
std::array<std::uint8_t, kThermalImageSize> ThermalBlockImage(const THERMAL_BLOCK& block);

} // namespace kv
