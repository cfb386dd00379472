#pragma once

#include "foundation/numbers/unit_values.hpp"
#include "foundation/numbers/units.hpp"

#include <cstdint>

namespace kv {

// How F-trace contours become polygons: the options the conversion of the
// selection reads and its dialog edits.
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
};

// The options of the selection's conversion, kept for the run. UI thread only.
F_TO_POLYGONS& RememberedFToPolygons();

} // namespace kv
