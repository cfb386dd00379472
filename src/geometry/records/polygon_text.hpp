#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_record.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace kv {

// One polygon as text, as parameter sets store it: "(x y)" for the first
// vertex, then per edge "(x y)" for a straight edge's end or "M(x y)(x y)"
// for an arc's halfway point and end. The closing edge is always written, so
// an open polygon reads back closed.
std::string PolygonToText(const lPOLY& poly);

// Throws QXT_EXCEPTION "Incorrect polygon format" for a "(" without its ")",
// anything but two integers between the parentheses (each a storable
// coordinate: not 0x7FFFFFFF, the arc mark, nor INT32_MIN), and a first point or
// arc halfway point with nothing after it. A text without any point gives an
// empty polygon.
lPOLY PolygonFromText(std::string_view text);

// Reads the next "(x y)" at or after the position and returns the position
// after its ")"; at the end of the text without a "(", returns the end and
// leaves the point. Without lastAllowed a point that ends the text throws.
std::size_t ReadTextPoint(std::string_view text, std::size_t position, lPOINT& point,
                          bool lastAllowed);

} // namespace kv
