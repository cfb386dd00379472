#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_group.hpp"

#include <QPainterPath>

namespace kv {

// The polygons of a group list as one odd-even path in board units (y up,
// arcs kept as arcs), moved by the offset.
QPainterPath GroupsPainterPath(const lPOLYGROUP* groups, lPOINT offset);

} // namespace kv
