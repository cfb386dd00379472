#pragma once

#include "geometry/records/poly_group.hpp"
#include "io/import/import_queue.hpp"

namespace kv {

// The outline draws of the queues, taken in the order they were drawn, as
// closed contours: each run of draws joined end to start is one polygon,
// which need not be simple (a contour may run along a cut into its hole and
// back, or pass through a vertex twice). Every polygon is its own group.
// Null when a run does not end where it began or a contour is degenerate:
// such draws need the chaining.
GroupListPtr ContoursInDrawingOrder(const IMPORT_QUEUE& outline, const IMPORT_QUEUE* partner);

} // namespace kv
