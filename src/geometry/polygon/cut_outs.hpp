#pragma once

#include "geometry/polygon/polygon_set.hpp"
#include "geometry/records/poly_group.hpp"

namespace kv {

// Cuts every cutter out of the set's groups; the cutter list is consumed. A
// cutter inside one group that swallows none of its holes becomes a hole of
// it; the rest go through the Boolean difference. Cutters must not overlap
// each other: a hole whose group a later cutter cut away throws
// POLYGON_ENGINE_ERROR with no hole attached and the set valid. The set ends
// in tree form (no tree when all was cut away). Leaves the set current.
void CutPolygonsFromSet(GRP_QT& set, GroupListPtr& cutters);

// The list minus the cutters, which are only read.
void SubtractPolygonList(GroupListPtr& list, const lPOLYGROUP* cutters);

// The group minus the cutters, which are only read. Cutters that split the
// group into two or more pieces raise "Polygon is being cut" and leave it
// unchanged; cutters that cover it leave it without polygons.
void SubtractFromPolygon(lPOLYGROUP& group, const lPOLYGROUP* cutters);

// The list minus the cutter list (consumed), each list united first unless
// they already are. On an exception the list holds the groups as far as the
// cut had come.
void SubtractUnitedLists(GroupListPtr& list, GroupListPtr& cutters, bool alreadyUnited);

// True when the two lists cover the same area: equal boxes, and each,
// united, cut out of the other leaves nothing.
bool PolygonListsCoverSameArea(const lPOLYGROUP* a, const lPOLYGROUP* b);

} // namespace kv
