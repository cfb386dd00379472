#pragma once

#include "geometry/primitives/point.hpp"

#include <optional>

namespace kv {

// A point in the units (an index of the unit table) as database units, each
// coordinate rounded half away from zero; none when a coordinate falls
// outside what the board holds.
std::optional<lPOINT> DoublePointToDatabase(DPOINT point, int units);

} // namespace kv
