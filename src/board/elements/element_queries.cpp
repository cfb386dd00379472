/*
 * Answers geometric and textual questions about one element, usually given as a region and record
 * pair. The region's kind selects both the answer and the record type to cast to, so each cast
 * relies on the kind matching the record. A pair without a record, or a kind without an answer,
 * generally yields a neutral value such as ORIGIN or kNoElementDistance. Flash polygons are
 * relative to the pad and stored arc ends to the arc's centre, so the code converts between those
 * frames and board coordinates.
 */
#include "board/elements/element_queries.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/elements/element_edges.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/text_font_table.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/numbers/number_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/measures/distances.hpp"
#include "geometry/primitives/step_repeat.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace kv {

namespace {

// Works on a copy, so the stored arc keeps its centre-relative ends. With centre (100, 50) and a
// stored start of (10, 0), the copy starts at (110, 50).
lARC AbsoluteArc(const DBP& pair) {
    lARC arc = static_cast<const ARC_RECORD*>(pair.element)->arc;
    arc.MakeAbsolute();
    return arc;
}

bool HasRecord(const DBP& pair) {
    return pair.region != nullptr && pair.element != nullptr;
}

const DC_SHAPE& ApertureOfPair(const DBP& pair) {
    return BoardDCodes().Record(pair.region->dcode).shape;
}

const lPOLYGROUP* PlacedComponentOutline(const DBP& pair) {
    const auto& component = static_cast<const COMPONENT_RECORD*>(pair.element)->component;
    if (component == nullptr) {
        return nullptr;
    }
    const COMPONENT_PACKAGE* package = ElementGeometryService().GetComponentPackage(*component);
    return package != nullptr ? package->placedOutline : nullptr;
}

// Looks at the first polygon only. ORIGIN covers a null group, a group without polygons and a
// polygon without vertices, so callers need no checks of their own.
lPOINT FirstOutlineVertex(const lPOLYGROUP* group) {
    const lPOLY* outline = group != nullptr ? group->polys : nullptr;
    return outline != nullptr && outline->used > 0 ? outline->PointOf(0) : ORIGIN;
}

// The sum is taken in 64 bits, as two coordinates can add up beyond 32. Integer division drops the
// fraction toward zero: ends at 0 and 3 give 1, ends at 0 and -3 give -1.
lPOINT MidPointTruncated(const END_PTS& s) {
    return {static_cast<std::int32_t>((static_cast<std::int64_t>(s.start.x) + s.end.x) / 2),
            static_cast<std::int32_t>((static_cast<std::int64_t>(s.start.y) + s.end.y) / 2)};
}

lPOINT BoxCentre(const lRECT& box) {
    return MidPointTruncated(END_PTS{{box.minx, box.miny}, {box.maxx, box.maxy}});
}

std::uint32_t DistanceToFlash(const DBP& pair, lPOINT p, bool ignoreAperture) {
    const lPOINT pad = static_cast<const FLASH_RECORD*>(pair.element)->point;
    const lPOLYGROUP* polygons = ignoreAperture ? nullptr : GetFlashShapePolygons(pair);
    if (polygons == nullptr) {
        return VectorLength(static_cast<std::int64_t>(p.x) - pad.x,
                            static_cast<std::int64_t>(p.y) - pad.y);
    }
    // Moves the point into the pad's frame instead of translating the polygons: for a pad at (100,
    // 100), the point (130, 100) is tested as (30, 0).
    return PolyGroupListDistanceToBoundary(polygons, p.x - pad.x, p.y - pad.y);
}

std::uint32_t DistanceToPathEdges(const lPOLY& path, lPOINT p) {
    std::uint32_t best = kNoElementDistance;
    std::int32_t index = 0;
    do {
        const lPOLY_EDGE edge = path.GetEdgeAndAdvance(index);
        // The index returns to 0 once the last edge is fetched. On an open polygon that edge is
        // the closing one, which is not part of the path, so it is dropped before it is measured:
        // four vertices joined by straight edges give three distances when open and four when
        // closed.
        if (index == 0 && path.IsOpen()) {
            break;
        }
        best = std::min(best, PointToEdgeDistance(p, edge));
    } while (index != 0);
    return best;
}

std::uint32_t DistanceToPath(const DBP& pair, lPOINT p) {
    const ROUTING_PATH& path = static_cast<const ROUTING_PATH_RECORD*>(pair.element)->path;
    const lPOLY* compensated = ElementGeometryService().GetCompensatedPath(path);
    if (compensated == nullptr || compensated->used == 0) {
        return kNoElementDistance;
    }
    std::uint32_t best = kNoElementDistance;
    // A compensated path can consist of several linked polygons, and the nearest of them decides.
    // The starting value is the largest 32-bit number, so the first real distance replaces it.
    for (const lPOLY* piece = compensated; piece != nullptr; piece = piece->next) {
        best = std::min(best, DistanceToPathEdges(*piece, p));
    }
    return best;
}

std::string DisplayCoordinate(std::int32_t value) {
    return FormatNumberTrimmed(value / UnitsPerDisplayUnit(), DisplayDecimals());
}

std::string JoinCoordinates(const std::vector<std::int32_t>& values) {
    std::string text;
    for (const std::int32_t value : values) {
        if (!text.empty()) {
            text += ", ";
        }
        text += DisplayCoordinate(value);
    }
    return text;
}

std::string TextBlockCoordinates(const REGION& region) {
    // Reads the region and not an element record, since a text block's data hangs on the region's
    // contents. Other contents make the cast null and the result empty.
    const auto* block = dynamic_cast<const TEXT_BLOCK_NODE*>(region.contents.get());
    if (block == nullptr) {
        return {};
    }
    std::string text = JoinCoordinates({block->origin.x, block->origin.y});
    text += ", ";
    // The block's own text appears only when its font name is recognised; otherwise the fixed
    // phrase follows the coordinates.
    text += IsTextFontName(block->fontName) ? block->text : "not a built-in font";
    return text;
}

// Keeps a missing outline apart from a first vertex that really lies at (0, 0): PathCoordinates
// turns the former into empty text, while FirstCompensatedVertex folds both into ORIGIN.
std::optional<lPOINT> CompensatedStart(const ROUTING_PATH& path) {
    const lPOLY* compensated = ElementGeometryService().GetCompensatedPath(path);
    if (compensated == nullptr || compensated->used == 0) {
        return std::nullopt;
    }
    return compensated->PointOf(0);
}

lPOINT FirstCompensatedVertex(const ROUTING_PATH& path) {
    return CompensatedStart(path).value_or(ORIGIN);
}

std::string PathCoordinates(const DBP& pair) {
    const std::optional<lPOINT> first =
        CompensatedStart(static_cast<const ROUTING_PATH_RECORD*>(pair.element)->path);
    return first ? JoinCoordinates({first->x, first->y}) : std::string();
}

lPOINT FlashReferencePoint(const DBP& pair) {
    const lPOLYGROUP* polygons = GetFlashShapePolygons(pair);
    if (polygons == nullptr || polygons->polys == nullptr) {
        return ORIGIN;
    }
    const lRECT box = PolyGroupListBBox(polygons);
    const lPOINT centre = BoxCentre(box);
    // The box centre can fall outside the shape, as in a ring, where it lies in the hole; an
    // outline vertex is then used. Both are relative to the pad, so its position is added last:
    // centre (0, 0) with the pad at (200, 300) gives (200, 300).
    const lPOINT inside =
        PolyGroupListContainsPoint(polygons, centre) ? centre : FirstOutlineVertex(polygons);
    return inside + static_cast<const FLASH_RECORD*>(pair.element)->point;
}

} // namespace

END_PTS ElementEndPoints(const DBP& pair) {
    if (!HasRecord(pair)) {
        return {};
    }
    switch (pair.region->kind) {
    case kFlash: {
        const lPOINT p = static_cast<const FLASH_RECORD*>(pair.element)->point;
        return {p, p};
    }
    case kStraight:
        return static_cast<const STRAIGHT_RECORD*>(pair.element)->segment;
    case kArc: {
        const lARC arc = AbsoluteArc(pair);
        return {arc.start, arc.end};
    }
    default:
        return {};
    }
}

lPOINT ElementMidPoint(const DBP& pair) {
    if (!HasRecord(pair)) {
        return ORIGIN;
    }
    switch (pair.region->kind) {
    case kFlash:
        return static_cast<const FLASH_RECORD*>(pair.element)->point;
    case kStraight: {
        const END_PTS& segment = static_cast<const STRAIGHT_RECORD*>(pair.element)->segment;
        return MidPoint(segment.start, segment.end);
    }
    case kArc:
        return static_cast<const ARC_RECORD*>(pair.element)->arc.MidPoint();
    case kRegionKind: {
        const lPOLY* outline = static_cast<const REGION_RECORD*>(pair.element)->group.polys;
        return outline == nullptr ? ORIGIN : outline->box.Centre();
    }
    case kRoutingPath:
        return static_cast<const ROUTING_PATH_RECORD*>(pair.element)->path.Extent().Centre();
    case kComponent: {
        const auto& component = static_cast<const COMPONENT_RECORD*>(pair.element)->component;
        return component ? component->center : ORIGIN;
    }
    default:
        return ORIGIN;
    }
}

END_PTS ElementEndPointsWithOffset(const DBP& pair) {
    END_PTS ends = ElementEndPoints(pair);
    // The comparison relies on flashes, draws and arcs having the lowest kind values. Other kinds
    // are left out so that their zero ends stay zero and do not turn into the bare offset.
    if (HasRecord(pair) && pair.region->kind <= kArc) {
        ends.start = ends.start + StepCopyOffset;
        ends.end = ends.end + StepCopyOffset;
    }
    return ends;
}

lPOINT ElementStartPoint(const DBP& pair) {
    if (!HasRecord(pair)) {
        return ORIGIN;
    }
    switch (pair.region->kind) {
    case kFlash:
    case kStraight:
        return ElementEndPoints(pair).start;
    case kArc: {
        const lARC& arc = static_cast<const ARC_RECORD*>(pair.element)->arc;
        // The stored ends are relative to the centre, and the twin bit makes travel begin at the
        // stored end. With centre (100, 100), start (10, 0) and end (0, 10), the result is (110,
        // 100), or (100, 110) when the bit is set.
        return arc.centre + ((arc.mask & kTwinMaskBit) != 0 ? arc.end : arc.start);
    }
    case kRegionKind:
        return FirstOutlineVertex(&static_cast<const REGION_RECORD*>(pair.element)->group);
    case kRoutingPath: {
        const ROUTING_PATH& path = static_cast<const ROUTING_PATH_RECORD*>(pair.element)->path;
        // Takes the path as stored, unlike ElementReferencePoint, which uses the compensated
        // outline.
        return path.path.count == 0 ? ORIGIN : path.path.PointOf(0);
    }
    case kComponent:
        return FirstOutlineVertex(PlacedComponentOutline(pair));
    default:
        return ORIGIN;
    }
}

// Picks the same features as ElementMidPoint, but halves draws and boxes with the 64-bit helpers
// above.
lPOINT ElementCentre(const DBP& pair) {
    if (!HasRecord(pair)) {
        return ORIGIN;
    }
    const ELEMENT_RECORD* record = pair.element;
    switch (pair.region->kind) {
    case kFlash:
        return static_cast<const FLASH_RECORD*>(record)->point;
    case kStraight:
        return MidPointTruncated(static_cast<const STRAIGHT_RECORD*>(record)->segment);
    case kArc:
        return static_cast<const ARC_RECORD*>(record)->arc.MidPoint();
    case kRegionKind: {
        const lPOLY* outline = static_cast<const REGION_RECORD*>(record)->group.polys;
        return outline != nullptr ? BoxCentre(outline->box) : ORIGIN;
    }
    case kRoutingPath:
        return BoxCentre(static_cast<const ROUTING_PATH_RECORD*>(record)->path.Extent());
    case kComponent: {
        const auto& component = static_cast<const COMPONENT_RECORD*>(record)->component;
        return component != nullptr ? component->center : ORIGIN;
    }
    default:
        return ORIGIN;
    }
}

// Adds the offset whatever the kind, whereas ElementEndPointsWithOffset leaves some kinds alone.
lPOINT GetElementAnchorWithOffset(const DBP& pair) {
    return GetElementAnchor(pair) + StepCopyOffset;
}

lPOINT ElementReferencePoint(const DBP& pair) {
    if (!HasRecord(pair)) {
        return ORIGIN;
    }
    const ELEMENT_RECORD* record = pair.element;
    switch (pair.region->kind) {
    case kFlash:
        return FlashReferencePoint(pair);
    case kStraight:
    case kArc:
        return ElementCentre(pair);
    case kRegionKind:
        // The centre of the outline's box would not do here, because in a U-shaped polygon it can
        // lie outside the polygon.
        return InteriorPointOfPolyGroup(static_cast<const REGION_RECORD*>(record)->group);
    case kRoutingPath:
        return FirstCompensatedVertex(static_cast<const ROUTING_PATH_RECORD*>(record)->path);
    default:
        return ORIGIN;
    }
}

double CurrentElementArea() {
    // The temporary outline list lives until the end of the full expression, so the raw pointer
    // stays valid while the area is computed.
    return PolyGroupListArea(ElementToPolyGroups(Board().currentDbp).get());
}

std::int32_t ElementApertureMinSize(const DBP& pair) {
    if (!HasRecord(pair)) {
        return 0;
    }
    const SHAPE_EXTENT extent = GetShapeExtent(ApertureOfPair(pair), true);
    return std::min(extent.width, extent.height);
}

bool IsToolElement(const DBP& pair) {
    if (pair.region == nullptr) {
        return false;
    }
    const std::uint8_t kind = pair.region->kind;
    // Needs the region alone, as a text block may come without an element record. Other kinds are
    // refused before their D-code is looked up.
    return (kind <= kArc || kind == kTextBlock) && ApertureOfPair(pair).kind == kShapeTool;
}

// The ignoreAperture flag matters to flashes alone; the other kinds are measured the same way with
// or without it.
std::uint32_t DistanceToElement(const DBP& pair, std::int32_t x, std::int32_t y,
                                bool ignoreAperture) {
    if (!HasRecord(pair)) {
        return kNoElementDistance;
    }
    const lPOINT p{x, y};
    switch (pair.region->kind) {
    case kFlash:
        return DistanceToFlash(pair, p, ignoreAperture);
    case kStraight:
        return SegmentDistanceToPoint(static_cast<const STRAIGHT_RECORD*>(pair.element)->segment, x,
                                      y);
    case kArc:
        return PointToEdgeDistance(p, MakeElementEdge(pair).edge);
    case kRegionKind:
        return PolyGroupListDistanceToBoundary(
            &static_cast<const REGION_RECORD*>(pair.element)->group, x, y);
    case kRoutingPath:
        return DistanceToPath(pair, p);
    case kComponent: {
        const lPOLYGROUP* outline = PlacedComponentOutline(pair);
        return outline != nullptr ? PolyGroupListDistanceToBoundary(outline, x, y)
                                  : kNoElementDistance;
    }
    default:
        return kNoElementDistance;
    }
}

std::string ElementKindName(std::uint8_t kind) {
    // The order must follow the numeric region kinds, because the kind is the index. It is
    // unsigned, so the upper bound is the only one to test.
    static constexpr std::array<const char*, 8> kNames{"Pad",  "Trace",     "Arc", "Polygon",
                                                       "Path", "Component", "S&R", "Text"};
    return kind < kNames.size() ? kNames[kind] : "?";
}

// Expects a region, and a record for each kind that casts one; ElementDescription checks both
// before it calls. Kinds without a case give empty text.
std::string ElementCoordinatesText(const DBP& pair) {
    const ELEMENT_RECORD* record = pair.element;
    switch (pair.region->kind) {
    case kFlash: {
        const lPOINT p = static_cast<const FLASH_RECORD*>(record)->point;
        return JoinCoordinates({p.x, p.y});
    }
    case kStraight: {
        const END_PTS& s = static_cast<const STRAIGHT_RECORD*>(record)->segment;
        return JoinCoordinates({s.start.x, s.start.y, s.end.x, s.end.y});
    }
    case kArc: {
        const lARC arc = AbsoluteArc(pair);
        return JoinCoordinates(
            {arc.start.x, arc.start.y, arc.end.x, arc.end.y, arc.centre.x, arc.centre.y});
    }
    case kRegionKind: {
        const lPOINT p = InteriorPointOfPolyGroup(static_cast<const REGION_RECORD*>(record)->group);
        return JoinCoordinates({p.x, p.y});
    }
    case kRoutingPath:
        return PathCoordinates(pair);
    case kTextBlock:
        return TextBlockCoordinates(*pair.region);
    default:
        return {};
    }
}

std::string ElementDescription(const DBP& pair) {
    // Block kinds pass without a record because their contents belong to the region.
    if (pair.region == nullptr || (pair.element == nullptr && !IsBlockKind(pair.region->kind))) {
        return "<Null>";
    }
    std::string text = ElementKindName(pair.region->kind) + ": " + ElementCoordinatesText(pair);
    if (IsRegionClear(pair.region)) {
        text += " (scratch)";
    }
    return text;
}

} // namespace kv
