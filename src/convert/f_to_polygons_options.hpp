#pragma once

#include "foundation/numbers/unit_values.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/primitives/element_ref.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace kv {

struct SUBLAYER;

// Both coordinates of the open point when no chain was left open.
inline constexpr std::int32_t kNoOpenCoordinate = 0x7FFFFFFF;

// How F-trace contours become polygons: the options the conversion of the
// selection reads and its dialog edits, and the working state of one run.
struct F_TO_POLYGONS {
    // The largest gap a contour may bridge.
    DIM_UNITS tolerance{0, kUnitsMil};
    // Holes are attached to the polygons that contain them.
    bool nest = true;
    // After a run that left an open chain, the tolerance becomes the
    // smallest gap found.
    bool autoset = true;
    // The draws are split at their crossings before they are traced.
    bool continueAtOverlap = true;
    // The grouping rule: holes cannot overlap (1), or overlapping holes are
    // merged (3 or 5).
    std::int32_t holeMode = 1;
    // One pass over the draws of zero-size D-codes instead of three passes,
    // one per F class, over the draws of F D-codes.
    bool anyZeroWidth = false;
    // "Contours in layer %d: %d" while a sub-layer is traced.
    bool progress = false;

    // The contours of the sub-layer being converted, as groups.
    GroupListPtr results;
    // The draws that became contours, deleted at the end of the run.
    std::vector<DBP> removals;
    // Offered each closed contour; false leaves its draws as they are.
    std::function<bool(const lPOLY&)> accept;
    // Called after each sub-layer whose results are not empty; it takes them.
    std::function<void(const SUBLAYER&)> sink;
    // The smallest gap (database units) that kept a chain open, and where;
    // -1 and kNoOpenCoordinate when none.
    std::int32_t smallestGap = -1;
    lPOINT openPoint{kNoOpenCoordinate, kNoOpenCoordinate};
};

// The options of the selection's conversion, kept for the run. UI thread only.
F_TO_POLYGONS& RememberedFToPolygons();

} // namespace kv
