#pragma once

#include "geometry/polygon/arc_chords.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>

namespace kv {

// Arc draws replaced by straight chords, or by arcs that each stay within
// one quadrant, for machines and formats that take no other arcs.
enum class ArcDrawSplit : std::uint8_t { Chords, Quadrants };

// The selection holds an arc draw; else "Selection does not contain any
// arcs" is shown.
bool SelectionHoldsArcs();

// The selected arcs, in one edit step, the result in a message box. The
// number of arcs converted; -1 when the user stopped at the step-and-repeat
// warning or the run failed, which leaves the board as it was.
std::int32_t ConvertSelectedArcs(ArcDrawSplit split, const ARC_CHORD_PARAMS& params);

// The arcs of the active layers inside the frame, in one edit step, the
// pieces selected, the result on the status line; the count as above.
std::int32_t ConvertActiveArcs(ArcDrawSplit split, const ARC_CHORD_PARAMS& params,
                               const lRECT& frame);

} // namespace kv
