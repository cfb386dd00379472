#pragma once

#include "geometry/primitives/line_equation.hpp"
#include "geometry/primitives/rect.hpp"

#include <span>

namespace kv {

lRECT PointListBBox(std::span<const lPOINT> points);
// The least-squares line, regressed along the longer side of the points'
// box; a = b = 0 for fewer than two points.
dLINE FitLineToPoints(std::span<const lPOINT> points);
END_PTS FitSegmentToPoints(std::span<const lPOINT> points);
// Up to two points where the line meets the box's sides; the first is the
// no-point marker when it meets fewer than two.
END_PTS ClipLineToRect(const dLINE& line, const lRECT& box);

} // namespace kv
