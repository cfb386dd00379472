#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_group.hpp"

#include <optional>

namespace kv {

struct DC_SHAPE;

// What a draw sweeps with an aperture read with a hole: the aperture's
// outline (a rectangle, an obround's stadium or a circle about its centre,
// followed by one clear rectangle or circle there) moved along the draw
// without turning; the hole matters only for flashes. Empty for any other
// shape; a null list when the sweep is degenerate.
std::optional<GroupListPtr> SweptHoledAperture(const END_PTS& draw, const DC_SHAPE& shape);

} // namespace kv
