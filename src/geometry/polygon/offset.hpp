#pragma once

#include "geometry/primitives/rect.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "geometry/search/picker_bases.hpp"

#include <cstdint>

namespace kv {

// Called with null before each polygon (outline or hole) is offset.
using OFFSET_PROGRESS = CALLBACK_ROUTINE<void>;

// d is the change of width: boundaries move by d / 2 (truncated), outward for
// counter-clockwise outlines. Results are owned; null is "nothing left".

// Every group of the list in place; nothing happens when d / 2 is 0.
void OffsetPolygonList(GroupListPtr& list, std::int32_t d, bool sharpCorners,
                       OFFSET_PROGRESS* progress);
// Out by d with sharp corners, back in, then simplified within |d|: gaps and
// notches narrower than about d close while straight corners stay.
void OffsetOutThenIn(GroupListPtr& list, std::int32_t d);
// Boundaries out by d with round corners, back in by d, then simplified
// within d: gaps narrower than about 2d close and details within d go. Very
// large copper areas are measured on such a copy.
void SmoothPolygonList(GroupListPtr& list, std::int32_t d);
GroupListPtr OffsetPolyGroup(const lPOLYGROUP& group, std::int32_t d, bool sharpCorners,
                             OFFSET_PROGRESS* progress);
// Flat arcs of the polygon become chords first, hence the copy.
GroupListPtr OffsetPolygon(lPOLY polygon, std::int32_t d, bool sharpCorners);
// s is the growth of the region: r + s.
GroupListPtr OffsetCircle(std::int32_t s, lPOINT centre, std::int32_t radius);
GroupListPtr OffsetAxisRectangle(std::int32_t s, const lRECT& box, bool sharpCorners);
// True when the oriented group is a circle or a concentric ring; the result
// (maybe null) is then in `result`.
bool OffsetConcentricGroup(std::int32_t h, GroupListPtr& result, const lPOLYGROUP& group);
// One outline of one circle, no holes.
bool IsCircleGroup(const lPOLYGROUP& group);

} // namespace kv
