#pragma once

#include "board/dcodes/aperture_shape.hpp"
#include "board/store/board_storage.hpp"
#include "geometry/polygon/trace_outline_memo.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <vector>

namespace kv {

// The tolerance polygon elements are made well formed with: a hundredth of a
// mil in database units.
std::int32_t PolygonRepairTolerance();

// The area of an element as polygon groups, arcs kept as arcs: a flash's
// aperture at the pad (copied from the shape cache when it is set), a draw's
// swept aperture, a polygon repaired, a path's cut, a component's placed
// package outline. Empty when the element gives no area.
GroupListPtr ElementToPolyGroups(const DBP& pair);
// The raw outline, neither oriented, cleaned nor repaired, for callers that
// post-process the polygons themselves. A flash leaves the shape cache empty.
GroupListPtr ElementOutlineToPolyGroups(const DBP& pair);

// A copy of the component's placed package outline; null without a package.
GroupListPtr ComponentPackageOutline(const COMPONENT_RECORD& record);

// Whether the elements of the REGION give polygons; prepares the shape cache
// for a flash REGION, so call it once per REGION before converting its
// elements.
bool CanElementBePolygon(const REGION& region);
// The same test and cache for an explicitly given aperture.
bool PrepareRegionShapeCache(std::uint8_t kind, const DC_SHAPE& shape);
void FreeShapePolyCache();
// The cached aperture polygons, built from the pair's aperture when the cache
// is empty; null when the aperture has no polygon.
const lPOLYGROUP* GetFlashShapePolygons(const DBP& pair);

// Frees the shape cache when a pass starts and again however it ends, so no
// pass sees another's aperture; the pass's round draws of one shape share its
// outline (TRACE_OUTLINE_MEMO_SCOPE).
class ShapeCachePassScope {
public:
    ShapeCachePassScope() { FreeShapePolyCache(); }
    ~ShapeCachePassScope() { FreeShapePolyCache(); }
    ShapeCachePassScope(const ShapeCachePassScope&) = delete;
    ShapeCachePassScope& operator=(const ShapeCachePassScope&) = delete;

private:
    TRACE_OUTLINE_MEMO_SCOPE traces_;
};

// Whether the element meets the clip group: boxes first, then its polygons;
// an element without area (a zero-size draw or arc, a path without tool) by
// its centre line.
bool ElementTouchesGroups(const lPOLYGROUP& clip, const DBP& pair);

// ElementToPolyGroups of every element of every REGION of the chain that
// CanElementBePolygon accepts, in one list, not united.
void RegionChainToPolyGroups(GroupListPtr& out, REGION* chain);
// The raw outlines of the elements of the paint sub-layers from first on,
// each step-and-repeat copy at its offset, appended to out; nothing is cut.
void CollectPaintOutlines(SUBLAYER* first, GroupListPtr& out);
// The points as one polygon, repaired like a polygon element, into out.
void PointListToPolygonGroup(GroupListPtr& out, const std::vector<lPOINT>& points);

} // namespace kv
