#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_group.hpp"

#include <vector>

namespace kv {

// Where a stencil layer's openings and its pads disagree: openings on no
// pad, off the centre of a pad they partly cover by more than the fraction
// of its size, or across pads one of which they do not meet (each place
// once), then pads without an opening. Groups with holes take no part.
// Openings and pads are paired through quad trees.
std::vector<lPOINT> FindStencilProblems(const lPOLYGROUP* pads, const lPOLYGROUP* openings,
                                        double allowedOffset);

} // namespace kv
