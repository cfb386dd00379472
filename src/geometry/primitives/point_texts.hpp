#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <string_view>

namespace kv {

// Points and boxes typed or shown in the display units. Every conversion into
// database units rounds half away from zero; a value beyond 32 bits makes the
// point the no-point marker.

lPOINT PointFromDisplay(double x, double y);
DPOINT PointToDisplay(const lPOINT& point);
// "x y" in the display units; the no-point marker unless both are read.
lPOINT PointFromText(std::string_view text);
// "x y unit", the unit word after the last blank; the no-point marker when the
// unit or either number is missing.
lPOINT PointFromTextWithUnit(std::string_view text);
// "x y"; when both cannot be read, x becomes +infinity (y keeps what was read
// or was there).
void DoublePairFromText(std::string_view text, DPOINT& out);
// "(x1,y1)(x2,y2)" in the display units, blanks anywhere; all four words
// 0x7FFFFFFF unless all four numbers are read.
END_PTS CornersFromText(std::string_view text);
// The box of the two corners; both corners the no-point marker on failure.
lRECT BoxFromText(std::string_view text);

} // namespace kv
