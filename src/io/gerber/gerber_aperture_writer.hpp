#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <string>

namespace kv {

struct REGION;

// Helpers shared by the layer body and the aperture section of the Gerber
// writer.

// The cut width of holes cut into outlines: 0.00001 inch in database units.
std::int32_t HoleCutWidth();
// "%.*f" with trailing zeros removed, one digit kept after the point.
std::string TrimmedNumber(double value, int decimals);
// A REGION keeps the index of its D-code record; this is its number.
std::int32_t DCodeNumber(const REGION& region);
// Both ends turned about the origin by the angle in degrees, each coordinate
// rounded; an angle of exactly 0 leaves them as they are.
void RotateSegmentDegrees(END_PTS& segment, double degrees);

} // namespace kv
