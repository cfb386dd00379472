#pragma once

#include "board/store/board_database.hpp"

#include <cstdint>

namespace kv {

// Two element records of one kind hold the same element: geometry, net word
// and properties. Region records compare their polygons as shapes, whatever
// vertex each starts at and whichever way it runs.
bool SameElementRecord(std::uint8_t kind, const ELEMENT_RECORD& a, const ELEMENT_RECORD& b);

// The same values in the same order.
bool SamePropertyLists(const EL_PROP_LIST& a, const EL_PROP_LIST& b);

// Two nodes hold the same elements, in any order: the contents of a text
// block and of its saved copy.
bool SameNodeContents(const NODE& a, const NODE& b);

} // namespace kv
