#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kv {

// Script arguments in the current display unit turned into database units.
// Each refuses (nullopt) a value that is not finite or lies beyond the valid
// coordinate range of plus or minus 1,000,000,000 units.
std::optional<lPOINT> UserXYToPoint(double x, double y);
// A box from two corners, normalised.
std::optional<lRECT> UserBoxToRect(double x0, double y0, double x1, double y1);
// A move vector; the same limits as a point.
std::optional<lPOINT> UserVectorToPoint(double dx, double dy);

// A database point as "x,y" in the display unit (the members' point result).
std::string MakePointResult(std::int32_t x, std::int32_t y);

} // namespace kv
