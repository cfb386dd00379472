#pragma once

#include "geometry/records/poly_group.hpp"

#include <cstdint>

namespace kv {

// Horizontal bands of one height from a base, each grown by 5 units on
// either side so that neighbouring pieces overlap.
struct BAND_LAYOUT {
    std::int32_t base = 0;
    std::uint32_t height = 1;
};

// Cuts a group taller than its band into one piece per band it crosses, each
// piece's outline carrying the mark flag of the group's outline; the holes
// inside a piece are copied into it, those crossing a band line become part
// of the pieces' outlines. The group is only read, and out is replaced:
// empty with true when the group lies within one band (counting the
// overlap), so it is to be filed whole; the pieces with true; empty with
// false when cutting produced nothing or the boundary does not close on a
// band line (an odd number of crossings), so the caller files it whole.
bool SplitGroupAtBands(const BAND_LAYOUT& bands, const lPOLYGROUP& group, GroupListPtr& out);

} // namespace kv
