#pragma once

#include "geometry/arcs/arc.hpp"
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

// Two points, start and end; empty as soon as one is invalid.
std::optional<END_PTS> ScriptPointsAB(double x1, double y1, double x2, double y2);
// The arc counter-clockwise from the first point to the second about the
// centre, made as the store keeps arcs; empty for an invalid point or when
// the three points make no arc.
std::optional<lARC> ScriptArcPoints(double x1, double y1, double x2, double y2, double xc,
                                    double yc);

// A database point as "x,y" in the display unit (the members' point result).
std::string MakePointResult(std::int32_t x, std::int32_t y);

} // namespace kv
