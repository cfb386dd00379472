#pragma once

#include "convert/fill_state.hpp"
#include "convert/polygon_rebuild.hpp"
#include "geometry/polygon/point_polygon_list.hpp"

namespace kv::polyfill {

// The fill engine's search for callers other than the fills: the 'F'
// polygons of the active layers found, rebuilt and grouped with exact
// nesting, and nothing filled. The polygons and the rebuild's state live with
// the object: dropping it frees them.
class FILL_POLYGON_SEARCH {
public:
    FILL_POLYGON_SEARCH() = default;
    FILL_POLYGON_SEARCH(const FILL_POLYGON_SEARCH&) = delete;
    FILL_POLYGON_SEARCH& operator=(const FILL_POLYGON_SEARCH&) = delete;

    // Searches with the gap option (kGapOption…). An open outline is warning
    // 4 at its point, which the view shows; a No there, an abort or nothing
    // found gives false and keeps no polygon.
    bool Run(int gapOption);
    POINT_POLYGON_LIST& Polygons() { return rebuild_.polygons; }

private:
    FILL_STATE state_;
    POLYGON_REBUILD rebuild_{state_};
};

} // namespace kv::polyfill
