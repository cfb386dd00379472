#pragma once

#include "geometry/primitives/point.hpp"

#include <array>
#include <string>
#include <string_view>

namespace kv::view {

// Points, boxes and segments in the display units with their decimals,
// trailing zeros dropped.
std::string FormatPoint(lPOINT point, std::string_view separator);
std::string FormatPointWithUnits(lPOINT point, std::string_view separator);
// "(x, y)".
std::string FormatPointParenthesized(lPOINT point);
// "(x1, y1) (x2, y2)".
std::string FormatBox(const END_PTS& corners);
// ": x y".
std::string FormatPointAfterColon(lPOINT point);
// ": x1 y1;  x2 y2".
std::string FormatSegmentAfterColon(const END_PTS& segment);
// "x y, x y, x y" from points in database units held as doubles.
std::string FormatThreePoints(const std::array<DPOINT, 3>& points);

} // namespace kv::view
