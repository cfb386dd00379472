#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"
#include "geometry/primitives/simple_pad.hpp"
#include "geometry/search/group_trees.hpp"

#include <cstdint>
#include <memory>

namespace kv {

// The centre minus half the size (each half truncated), plus the size.
lRECT PadBox(const SIMPLE_PAD& pad);
// The box boundary counts as inside; a round pad also needs the rounded
// distance from its centre to be at most half its diameter.
bool PadContainsPoint(const SIMPLE_PAD& pad, std::int32_t x, std::int32_t y);
// Grows or shrinks the pad so that its area becomes (1 + f) times the old:
// a round pad by its diameter, which it returns; a rectangle by the same
// amount on both sides, which it returns. Nothing (0) for f = 0, NaN or
// 1 + f <= 0.
std::int32_t ScalePadArea(SIMPLE_PAD& pad, double f);
// Whether pad lies within other. Of two identical round pads of kind 1
// exactly one is covered by the other.
bool PadCoveredBy(const SIMPLE_PAD& pad, const SIMPLE_PAD& other);
// The outlines share area.
bool PadsOverlap(const SIMPLE_PAD& pad, const SIMPLE_PAD& other);
// The pad's outline as a one-polygon group with its edge trees built.
std::unique_ptr<pkPOLY_D> PadToEdgeTrees(const SIMPLE_PAD& pad);
// Whether the segment leaves the pad: one end strictly inside and the other
// not inside (the boundary counting as inside). A segment with no end
// strictly inside never counts, even when it passes through the pad.
bool PadSegmentCrossesBoundary(const SIMPLE_PAD& pad, const END_PTS& segment);
// Exactly one end of the segment lies strictly inside the pad: an end on the
// rim counts as outside, so a segment that starts on the pad's own rim and
// leaves it does not count.
bool PadHasOneEndInside(const SIMPLE_PAD& pad, const END_PTS& segment);
// The boundary points at which the two outlines come nearest.
END_PTS PadClosestPoints(const SIMPLE_PAD& pad, const SIMPLE_PAD& other);
// How far the polygon strays from the rectangle of its box: the larger of
// the farthest vertex from the box's sides and the farthest box corner from
// the polygon's boundary. 0 for the box itself.
std::uint32_t MaxDeviationFromBox(const lPOLY& poly);

} // namespace kv
