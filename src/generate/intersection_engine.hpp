#pragma once

#include "board/store/board_storage.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>

namespace kv {

// Which destination elements qualify; any combination of the tests, each
// against every reference element, and the level restriction.
enum IntersectionFlag : std::uint32_t {
    kCoversReference = 0x001,
    kCoveredByReference = 0x002,
    kOverlapsReference = 0x004,
    kApartFromReference = 0x008,
    kEqualLevelsOnly = 0x100,
};

struct INTERSECTION_PARAMS {
    // How much each destination element is swelled first, database units.
    std::int32_t margin = 0;
    std::uint32_t flags = 0;
};

// Files every element of the destination entry that passes a flagged test
// into the walk's insert bank (the caller sets the source and insert banks,
// and clears the element action state afterwards), and returns how many. An
// element passes "covers" when its area holds a reference element's, "covered"
// when a reference element's area holds its own, "overlaps" when they share
// area without either holding the other, "apart" when it shares area with
// none; touching is no shared area. With kEqualLevelsOnly only elements of
// sub-layers of equal number are compared. The reference is read before the
// destination changes, so both may be one entry. The swelled outlines of the
// filed elements go to the shared result list.
int RunIntersectionEngine(const INTERSECTION_PARAMS& params, const LAYER_ENTRY& reference,
                          LAYER_ENTRY& destination);

// The shared list of result polygons, which callers empty before and after a
// run.
const lPOLYGROUP* IntersectionResultPolygons();
void ClearIntersectionResults();

} // namespace kv
