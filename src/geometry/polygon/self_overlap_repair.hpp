#pragma once

#include "geometry/records/poly_record.hpp"

#include <list>

namespace kv {

using POLY_LIST = std::list<lPOLY>;

// A polygon that crosses or touches itself, cut at its self-crossings into
// closed pieces bounding the area its boundary winds around; out stays empty
// when there is no self-crossing. The polygon is only read: it stays its
// caller's, unchanged.
// Each piece keeps the direction its boundary had.
void RepairPolygonOp3(const lPOLY& polygon, POLY_LIST& out);
// The pieces turned counter-clockwise and cleaned; thin slivers dropped.
void RepairPolygonOp2(const lPOLY& polygon, POLY_LIST& out);
// The same for the area the polygon winds around positively. False, out
// empty, when nothing was traced: the boundary never meets itself, or winds
// positively nowhere.
bool RepairByPositiveWinding(const lPOLY& polygon, POLY_LIST& out);

} // namespace kv
