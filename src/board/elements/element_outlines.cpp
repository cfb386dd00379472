/*
 * Converts board elements into polygon groups and tests whether an element meets a clip polygon.
 * The shared shape cache ties the steps together: CanElementBePolygon empties it for each REGION
 * and fills it for flashes, and ElementToPolyGroups then copies the cached aperture to each pad.
 * That test must therefore run again before the elements of the next REGION are converted.
 * ElementOutlineToPolyGroups takes the raw route and builds each flash's aperture by itself. The
 * chain walkers gather one piece per element and link the pieces from the back to keep their
 * order.
 */
#include "board/elements/element_outlines.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/shape_poly_cache.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/elements/draw_outline_groups.hpp"
#include "board/elements/element_bbox.hpp"
#include "board/elements/element_edges.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/polygon/draw_outlines.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/primitives/step_repeat.hpp"
#include "geometry/records/poly_lists.hpp"
#include "geometry/search/edge_tree.hpp"

#include <memory>
#include <vector>

namespace kv {

namespace {

const DC_SHAPE& ApertureOf(const REGION& region) {
    return BoardDCodes().Record(region.dcode).shape;
}

bool HasNoSize(const SHAPE_EXTENT& extent) {
    return extent.width == 0 && extent.height == 0;
}

// Stricter than HasNoSize: an aperture of 10 by 0 passes that test but fails this one, so
// PrepareRegionShapeCache turns it down while a direct ElementToPolyGroups still tries to convert
// it.
bool HasZeroExtent(const SHAPE_EXTENT& extent) {
    return extent.width == 0 || extent.height == 0;
}

GroupListPtr FlashFromCache(const FLASH_RECORD& flash) {
    // The move below works in place, so it is done on a copy; the cached polygons have to stay at
    // their own origin for the next flash.
    GroupListPtr list = CopyPolyGroupList(ShapePolyCache().polys.get());
    TranslatePolyGroupList(list.get(), flash.point);
    return list;
}

GroupListPtr FlashToPolyGroups(const REGION& region, const FLASH_RECORD& flash) {
    // A filled cache is used without comparing it with this region's aperture, so a cache left
    // from another flash REGION would give this pad the wrong shape.
    if (ShapePolyCache().polys != nullptr) {
        return FlashFromCache(flash);
    }
    const DC_SHAPE& shape = ApertureOf(region);
    if (HasNoSize(GetShapeExtent(shape, true))) {
        return nullptr;
    }
    GroupListPtr list;
    ShapeToPolyGroups(list, shape, true);
    TranslatePolyGroupList(list.get(), flash.point);
    return list;
}

void OrientAndClean(GroupListPtr& list) {
    OrientPolyGroupList(list.get(), 1);
    CleanPolyGroupList(list);
}

// Called for kStraight and kArc only, so whatever is not straight is read as an arc record. The
// size test and OrientAndClean are what set this apart from the raw draw outlines.
GroupListPtr DrawToPolyGroups(const REGION& region, const ELEMENT_RECORD& record) {
    const DC_SHAPE& shape = ApertureOf(region);
    if (HasNoSize(GetShapeExtent(shape, true))) {
        return nullptr;
    }
    GroupListPtr list =
        region.kind == kStraight
            ? MakeDrawOutlineGroup(static_cast<const STRAIGHT_RECORD&>(record).segment, shape)
            : MakeArcDrawOutline(static_cast<const ARC_RECORD&>(record).arc, shape);
    OrientAndClean(list);
    return list;
}

// The repair changes the polygons it is given, so it works on a copy and the stored element keeps
// its own.
GroupListPtr RepairedPolygonCopy(const REGION_RECORD& record) {
    GroupListPtr list = CopyPolyGroupList(&record.group);
    NormalizeIfSelfIntersecting(list, PolygonRepairTolerance(), false);
    return list;
}

// Polygon elements would fall to the default and give null; both callers handle kRegionKind before
// they come here.
GroupListPtr ConvertByKind(const REGION& region, const ELEMENT_RECORD& record) {
    switch (region.kind) {
    case kFlash:
        return FlashToPolyGroups(region, static_cast<const FLASH_RECORD&>(record));
    case kStraight:
    case kArc:
        return DrawToPolyGroups(region, record);
    case kRoutingPath:
        return MakePathOutline(static_cast<const ROUTING_PATH_RECORD&>(record).path);
    case kComponent:
        return ComponentPackageOutline(static_cast<const COMPONENT_RECORD&>(record));
    default:
        return nullptr;
    }
}

GroupListPtr FlashOutline(const REGION& region, const FLASH_RECORD& flash) {
    if (!BuildShapePolyCache(ApertureOf(region))) {
        return nullptr;
    }
    // Moving the polygons out saves a copy but empties the cache, so each raw flash builds its
    // aperture anew.
    GroupListPtr list = std::move(ShapePolyCache().polys);
    TranslatePolyGroupList(list.get(), flash.point);
    return list;
}

bool EdgeMeetsGroup(const lPOLYGROUP& clip, const lPOLY_EDGE& edge) {
    if (edge.BBox().IsDisjoint(clip.polys->box)) {
        return false;
    }
    // An edge wholly inside the clip crosses none of its edges, so the start point is tested
    // first. One that starts outside and reaches in must cross the boundary, which the tree search
    // finds.
    const lPOINT start = edge.StartPoint();
    return clip.ContainsPoint(start.x, start.y) ||
           HasPoint(FirstEdgePointOnTree(EDGE_TREE(clip), edge, true));
}

bool PathCentreLineMeetsGroup(const lPOLYGROUP& clip, const ROUTING_PATH& path) {
    const lPOLY* compensated = ElementGeometryService().GetCompensatedPath(path);
    if (compensated == nullptr || compensated->used == 0) {
        return false;
    }
    std::int32_t index = 0;
    do {
        const lPOLY_EDGE edge = compensated->GetEdgeAndAdvance(index);
        // The index returns to 0 with the edge from the last vertex to the first. An open path has
        // no such edge: with vertices A, B, C the edges AB and BC are tested and CA is dropped.
        if (index == 0 && compensated->IsOpen()) {
            break;
        }
        if (EdgeMeetsGroup(clip, edge)) {
            return true;
        }
    } while (index != 0);
    return false;
}

// Last resort for elements without area. Flashes, polygons and components have no centre line, so
// without area they meet nothing.
bool CentreLineMeetsGroup(const lPOLYGROUP& clip, const DBP& pair) {
    switch (pair.region->kind) {
    case kStraight:
        return SegmentTouchesGroup(clip,
                                   static_cast<const STRAIGHT_RECORD*>(pair.element)->segment);
    case kArc:
        return EdgeMeetsGroup(clip, MakeElementEdge(pair).edge);
    case kRoutingPath:
        return PathCentreLineMeetsGroup(
            clip, static_cast<const ROUTING_PATH_RECORD*>(pair.element)->path);
    default:
        return false;
    }
}

} // namespace

GroupListPtr ComponentPackageOutline(const COMPONENT_RECORD& record) {
    if (record.component == nullptr) {
        return nullptr;
    }
    const COMPONENT_PACKAGE* package =
        ElementGeometryService().GetComponentPackage(*record.component);
    return package != nullptr ? CopyPolyGroupList(package->placedOutline) : nullptr;
}

std::int32_t PolygonRepairTolerance() {
    return MilsToDbUnits(0.01);
}

GroupListPtr ElementToPolyGroups(const DBP& pair) {
    if (pair.region == nullptr || pair.element == nullptr) {
        return nullptr;
    }
    if (pair.region->kind == kRegionKind) {
        return RepairedPolygonCopy(*static_cast<const REGION_RECORD*>(pair.element));
    }
    GroupListPtr list = ConvertByKind(*pair.region, *pair.element);
    // A list that is there but empty becomes null, so callers need to test only the pointer.
    if (IsPolyGroupListEmpty(list.get())) {
        list.reset();
    }
    return list;
}

GroupListPtr ElementOutlineToPolyGroups(const DBP& pair) {
    if (pair.region == nullptr || pair.element == nullptr) {
        return nullptr;
    }
    const REGION& region = *pair.region;
    const ELEMENT_RECORD& record = *pair.element;
    switch (region.kind) {
    case kFlash:
        return FlashOutline(region, static_cast<const FLASH_RECORD&>(record));
    case kStraight:
        return MakeDrawOutlineGroup(static_cast<const STRAIGHT_RECORD&>(record).segment,
                                    ApertureOf(region));
    case kArc:
        return MakeArcDrawOutline(static_cast<const ARC_RECORD&>(record).arc, ApertureOf(region));
    case kRegionKind:
        return CopyPolyGroupList(&static_cast<const REGION_RECORD&>(record).group);
    // Paths and components get no cleaning in ConvertByKind, so the same conversion serves as
    // their raw outline.
    default:
        return ConvertByKind(region, record);
    }
}

bool PrepareRegionShapeCache(std::uint8_t kind, const DC_SHAPE& shape) {
    // Freed before any return, so a draw REGION or a refused aperture cannot leave the previous
    // flash shape behind.
    FreeShapePolyCache();
    // Relies on the kinds with an aperture being numbered up to kArc; those above it bring their
    // own geometry and are accepted.
    if (kind > kArc) {
        return true;
    }
    if (HasZeroExtent(GetShapeExtent(shape, true))) {
        return false;
    }
    // Draws and arcs are swept one by one and need only a non-zero extent; a flash also needs its
    // aperture to give polygons.
    return kind != kFlash || PrepareShapePolyCache(shape);
}

bool CanElementBePolygon(const REGION& region) {
    if (region.kind > kArc) {
        FreeShapePolyCache();
        return true;
    }
    return PrepareRegionShapeCache(region.kind, ApertureOf(region));
}

void FreeShapePolyCache() {
    ShapePolyCache().polys.reset();
}

// The cache keeps ownership, so the pointer holds only until the cache is freed or refilled. A
// cache already filled is returned whatever the pair's aperture is.
const lPOLYGROUP* GetFlashShapePolygons(const DBP& pair) {
    SHAPE_POLY_CACHE& cache = ShapePolyCache();
    if (cache.polys == nullptr && pair.region != nullptr) {
        BuildShapePolyCache(ApertureOf(*pair.region));
    }
    return cache.polys.get();
}

bool ElementTouchesGroups(const lPOLYGROUP& clip, const DBP& pair) {
    if (pair.region == nullptr || pair.element == nullptr || clip.polys == nullptr ||
        ElementBBox(pair, true).IsDisjoint(clip.polys->box)) {
        return false;
    }
    GroupListPtr list = ElementToPolyGroups(pair);
    // Groups without area are dropped first, so an element left with nothing but those also falls
    // back to its centre line.
    RemoveDegenerateGroups(list);
    if (list == nullptr) {
        return CentreLineMeetsGroup(clip, pair);
    }
    for (const lPOLYGROUP* group = list.get(); group != nullptr; group = group->next) {
        if (GroupsTouchOrOverlap(*group, clip)) {
            return true;
        }
    }
    return false;
}

void RegionChainToPolyGroups(GroupListPtr& out, REGION* chain) {
    const ShapeCachePassScope pass;
    std::vector<GroupListPtr> pieces;
    for (REGION* region = chain; region != nullptr; region = region->next) {
        // Asked once per REGION, not per element, because it also sets up the cache that the
        // conversions below read.
        if (!CanElementBePolygon(*region)) {
            continue;
        }
        for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
            pieces.push_back(ElementToPolyGroups(DBP{region, record}));
        }
    }
    // Linked from the back, so the list keeps the store's order after out's.
    GroupListPtr collected;
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        LinkChainInFront(collected, std::move(*piece));
    }
    // If out held X and the pieces are P1 and P2, the result is X, P1, P2.
    LinkChainInFront(collected, std::move(out));
    out = std::move(collected);
}

void CollectPaintOutlines(SUBLAYER* first, GroupListPtr& out) {
    std::vector<GroupListPtr> pieces;
    for (SUBLAYER* sublayer = first; sublayer != nullptr; sublayer = sublayer->next) {
        if (IsSublayerClear(sublayer)) {
            continue;
        }
        // No CanElementBePolygon call is needed here, since raw flashes build their own aperture.
        // The walk hands over the element and its copy offset through Board().currentDbp and
        // StepCopyOffset, so both are read inside the callback.
        VisitElementsInChain(
            sublayer->chain, [](REGION*) { return true; },
            [&] {
                GroupListPtr outline = ElementOutlineToPolyGroups(Board().currentDbp);
                TranslatePolyGroupList(outline.get(), StepCopyOffset);
                pieces.push_back(std::move(outline));
                return true;
            },
            true);
    }
    // Unlike in RegionChainToPolyGroups, the pieces end up in front of what out held: P1, P2, then
    // X.
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        LinkChainInFront(out, std::move(*piece));
    }
}

void PointListToPolygonGroup(GroupListPtr& out, const std::vector<lPOINT>& points) {
    std::vector<std::int32_t> words;
    words.reserve(points.size() * 2);
    for (const lPOINT p : points) {
        // Vertices are stored as alternating x and y, so (0,0), (100,0), (100,50) become 0, 0,
        // 100, 0, 100, 50.
        words.push_back(p.x);
        words.push_back(p.y);
    }
    auto poly = std::make_unique<lPOLY>();
    poly->SetVertexWords(words, 0);
    poly->RecomputeBBox();
    // The group takes over the polygon. The reset frees whatever out held, so this replaces the
    // list where the collectors above extend it.
    out.reset(NewPolyGroup(poly.release()));
    NormalizeIfSelfIntersecting(out, PolygonRepairTolerance(), false);
}

} // namespace kv
