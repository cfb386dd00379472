#pragma once

#include "board/store/board_database.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "geometry/primitives/point.hpp"

namespace kv::view {

// The element of the layers (unselected bank first) whose outline contains
// the point and whose edge lies nearest it; step-and-repeat copies at their
// offsets, text blocks entered, clear levels only with kWalkClearLevels in
// walkMode. Flashes count by their distance from the position; a REGION whose
// aperture gives no outline is passed over. A distance of 0 ends the search.
bool PickPolygonContaining(lPOINT point, const SET_OF_SMALL_INTS& layers, unsigned walkMode,
                           ELEMENT_REC& rec);

} // namespace kv::view
