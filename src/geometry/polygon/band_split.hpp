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
// piece's outline carrying the flags of the group's outline. True with out
// untouched when the group lies within one band (it is filed whole), true
// with the pieces in out, false when cutting produced nothing. The group is
// only read.
bool SplitGroupAtBands(const BAND_LAYOUT& bands, const lPOLYGROUP& group, GroupListPtr& out);

} // namespace kv
