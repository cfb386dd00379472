#pragma once

#include "board/store/board_database.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>

namespace kv {

// The area of the record's element, at its block offset: a flash's aperture
// at the pad, a draw's or an arc's swept aperture, a copy of a polygon, a
// path's cut, a component's package outline. Null when it has none.
GroupListPtr ElementRecordOutline(const ELEMENT_REC& rec);
// A draw or an arc as one open polygon along its centre; null for the rest.
GroupListPtr ElementRecordCenterLine(const ELEMENT_REC& rec);
// The area of ElementRecordOutline; 0 without one.
double ElementRecordArea(const ELEMENT_REC& rec);
// The edge the cursor is on, at the block offset: the current outline's
// edge, or the stored segment when the edge is a routing path's lead.
lPOLY_EDGE CurrentEdge(const ELEMENT_REC& rec);

// Chooses the record's sub-layer in its layer for its outline, paint or
// scratch, and returns it.
std::int32_t ChooseRecordSublayer(ELEMENT_REC& rec, bool scratch);
// Files a copy of the element in the pending bank in the record's sub-layer.
void AddRecordToPendingBank(ELEMENT_REC& rec);

// Outlines with the current element's D-code, of the current element's own
// geometry (fromRecord) or of the database element it was filled from.
// The pad's is the shape cache's, null while nothing is cached there.
GroupListPtr PadOutlineOfCurrentElement(bool fromRecord);
GroupListPtr TraceOutlineOfCurrentElement(bool fromRecord);
GroupListPtr ArcOutlineOfCurrentElement(bool fromRecord);

} // namespace kv
