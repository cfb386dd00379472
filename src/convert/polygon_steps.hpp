#pragma once

#include "board/walks/action_loop.hpp"
#include "convert/selection_conversion.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>

namespace kv {

// The per-element steps of the selection conversion. Each works on the
// current polygon element of the walk; the results go where the walk files
// new elements (Board().insertBank), unless a step says otherwise, each with
// a copy of the source's properties.

// Crossing and overlapping edges repaired; untouched when already sound.
ACT_V MakeCurrentPolygonWellFormed(FillRule rule);
// Runs of chords become arcs within the tolerance; the vertices removed are
// added to the count.
ACT_V FitArcsIntoCurrentPolygon(std::int32_t tolerance, std::uint32_t& removed);
ACT_V CurrentPolygonArcsToChords(const ARC_CHORD_PARAMS& params);
// The holes cut open; a polygon without holes is replaced by its copy.
ACT_V CutCurrentPolygonIntoStrips();
// The outline unselected, each hole a selected polygon of its own.
ACT_V SeparateCurrentPolygonHoles();
// Every contour of the polygon, outline and holes, moved as a group of its
// own to the front of the list; the polygon is deleted.
ACT_V MoveCurrentPolygonContours(GroupListPtr& into);
// The contours sorted into outlines with holes and filed as polygons without
// properties into the sub-layer's pending selection.
void StoreRegroupedContours(GroupListPtr contours, int layer, int sublayer);

// The largest round pad inside the polygon, unselected; the polygon stays
// when no D-code can be made for it.
ACT_V ReplaceCurrentPolygonWithInscribedPad(std::int32_t dcodeStart);
// Arcs where two straight edges meet; the result unselected.
ACT_V AddRoundChamfersToCurrentPolygon(ChamferMethod method, std::int32_t length);
// Short straight edges merged with their neighbours; the result unselected.
// The vertices removed are added to the count.
ACT_V CombineShortStraightsOfCurrentPolygon(std::int32_t tolerance, std::int32_t& removed);
// Grown (or shrunk, for a negative distance) by the distance, a change of
// width: each boundary moves by half of it. The pieces unselected, none when
// it vanished.
ACT_V OffsetCurrentPolygon(std::int32_t distance);

} // namespace kv
