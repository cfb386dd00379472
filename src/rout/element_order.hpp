#pragma once

#include "board/store/board_storage.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "geometry/search/point_tree.hpp"

namespace kv {

class Job;

// Travel before and after a reordering, in database units.
struct PATH_TOTALS {
    double before = 0;
    double after = 0;
};

// The flashes, straight draws or polygons of one REGION walked greedily from
// the lowest-left end point to the nearest free one, a straight run to its
// other end. The chain is relinked (straights entered at their end reversed)
// only when the walk is strictly shorter; otherwise after equals before.
// Other kinds give zero totals and stay as they are.
PATH_TOTALS OptimizeRegionOrder(REGION& region, PointMetric metric);

// The switched-on layers holding data: every layer, or only the current one
// while the view shows only the current layer.
SET_OF_SMALL_INTS ElementOrderLayers();

// Every shown REGION of those layers' unselected lists reordered, the
// selection given back first and like REGIONs merged. The user's abort ends
// it through the user-cancel message; REGIONs done stay reordered. Shows the
// result and marks the job modified when anything got shorter.
PATH_TOTALS OptimizeElementOrder(Job& job, bool chebyshev);

} // namespace kv
