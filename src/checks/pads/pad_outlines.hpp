#pragma once

#include "geometry/records/poly_group.hpp"

namespace kv {

// The outlines of the layer's flashes on paint sub-layers whose aperture has
// width and height and gives exactly one outline, each placed at its flash
// (step-and-repeat copies at theirs); unselected bank first.
GroupListPtr PadOutlinesOfLayer(int layer);

} // namespace kv
