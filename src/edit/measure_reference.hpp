#pragma once

#include "geometry/records/poly_group.hpp"

namespace kv {

// The outlines of the shown selected elements, the reference of a distance
// measured from edges; null when none has an outline.
GroupListPtr SelectedElementOutlines();

} // namespace kv
