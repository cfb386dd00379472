/*
 * Decides which board elements pass a filter given by a box or a line. A scope object puts the
 * shape and mode into one shared state; ChooseAreaTest then turns a region away by its extent or
 * picks a test for its element kind. The tests take no arguments: they read the shared state and
 * the element at the board's current position, so the caller must set that position before each
 * call. A null test means that nothing in the region passes.
 */
#include "board/outlines/area_filter.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_extents.hpp"
#include "geometry/measures/intersections.hpp"
#include "geometry/polygon/polygon_probes.hpp"

namespace kv {

namespace {

// The mode tells what shape points to, END_PTS for kAreaLine and lRECT otherwise, and the
// accessors cast on that basis, so both must change together. The shape is not owned and has to
// outlive its scope. A sense of 0 asks for what lies outside the box.
struct AREA_STATE {
    const void* shape = nullptr;
    std::int32_t mode = kAreaWhole;
    std::uint8_t sense = 1;
    // Line mode: the aperture outline of the current REGION of flashes.
    GroupListPtr padOutlineCache;
};

AREA_STATE& Area() {
    static AREA_STATE state;
    return state;
}

// Rout paths and components answer through their element outlines: a path's
// tool cut, a component's placed package (ElementGeometryService), and pass
// by their first vertex only while these have none.
class ELEMENT_OUTLINE_SOURCE : public AreaOutlineSource {
public:
    bool TouchesBox(std::uint8_t kind, const ELEMENT_RECORD& record, const lRECT& box) override {
        const GroupListPtr outline = OutlineOf(kind, record);
        // When the box lies wholly within the outline no edge touches it; testing one box corner
        // catches that case.
        return outline &&
               (RectTouchesGroupEdges(box, *outline) || outline->ContainsPoint(box.minx, box.miny));
    }
    bool CrossesLine(std::uint8_t kind, const ELEMENT_RECORD& record,
                     const END_PTS& line) override {
        const GroupListPtr outline = OutlineOf(kind, record);
        return outline && SegmentTouchesGroup(*outline, line);
    }

private:
    static GroupListPtr OutlineOf(std::uint8_t kind, const ELEMENT_RECORD& record) {
        if (kind != kRoutingPath && kind != kComponent) {
            return nullptr;
        }
        // The conversion takes a region together with the element, so a temporary one carrying
        // just the kind is passed.
        REGION group;
        group.kind = kind;
        return ElementToPolyGroups({&group, const_cast<ELEMENT_RECORD*>(&record)});
    }
};

ELEMENT_OUTLINE_SOURCE defaultOutlines;
AreaOutlineSource* outlines = &defaultOutlines;

const lRECT& AreaBox() {
    return *static_cast<const lRECT*>(Area().shape);
}

const END_PTS& AreaLine() {
    return *static_cast<const END_PTS*>(Area().shape);
}

bool Inside(lPOINT p) {
    return AreaBox().ContainsPoint(p);
}

bool Senses(bool condition) {
    return Area().sense != 0 ? condition : !condition;
}

const ELEMENT_RECORD& Current() {
    return *Board().currentDbp.element;
}

std::uint8_t CurrentKind() {
    return Board().currentDbp.region->kind;
}

bool AlwaysTrue() {
    return true;
}

bool FlashInBox() {
    return Senses(Inside(static_cast<const FLASH_RECORD&>(Current()).point));
}

bool FlashCrossesLine() {
    const lPOINT at = static_cast<const FLASH_RECORD&>(Current()).point;
    const END_PTS& line = AreaLine();
    // The cached outline is centred on the aperture's origin, so the line is moved instead: for a
    // flash at (100, 50), a line from (90, 50) to (110, 50) becomes (-10, 0) to (10, 0). One
    // outline thus serves all flashes of the region.
    return SegmentTouchesGroupList(Area().padOutlineCache.get(), {line.start - at, line.end - at});
}

bool StraightWhole() {
    const END_PTS& s = static_cast<const STRAIGHT_RECORD&>(Current()).segment;
    // Sense 0 is not the plain negation: both ends must be outside, so a segment with one end in
    // and one out passes in neither sense.
    return Area().sense != 0 ? Inside(s.start) && Inside(s.end)
                             : !Inside(s.start) && !Inside(s.end);
}

bool StraightTouching() {
    const END_PTS& s = static_cast<const STRAIGHT_RECORD&>(Current()).segment;
    bool touches = Inside(s.start) || Inside(s.end);
    for (const END_PTS& side : AreaBox().Sides()) {
        touches = touches || SegmentsCrossOrTouch(side, s);
    }
    return touches || Senses(Inside(s.start));
}

bool StraightCrossesLine() {
    const END_PTS& s = static_cast<const STRAIGHT_RECORD&>(Current()).segment;
    return SegmentsIntersect(s, AreaLine());
}

bool ArcWhole() {
    return IsBoxInArea(static_cast<const ARC_RECORD&>(Current()).arc.BBox());
}

bool ArcCrossesLine() {
    const lPOLY_EDGE arc(static_cast<const ARC_RECORD&>(Current()).arc, EF_ARC | EF_NORMALIZED);
    return HasPoint(IntersectArcSegment(arc, AreaLine()).start);
}

bool ArcTouching() {
    // A copy, because MakeAbsolute changes the arc and the board's record must stay as it is.
    lARC arc = static_cast<const ARC_RECORD&>(Current()).arc;
    if (arc.CrossesBoxBoundary(AreaBox())) {
        return true;
    }
    arc.MakeAbsolute();
    // An arc that does not cross the boundary lies on one side of it, so a single point decides
    // for the whole.
    return Senses(Inside(arc.end));
}

bool RecordBoxInArea() {
    return IsBoxInArea(RecordBox(CurrentKind(), Current()));
}

const lPOLYGROUP& CurrentGroup() {
    return static_cast<const REGION_RECORD&>(Current()).group;
}

// A box wholly inside the polygon touches it too.
bool RegionTouching() {
    const lPOLYGROUP& group = CurrentGroup();
    const lRECT& box = AreaBox();
    if (RectTouchesGroupEdges(box, group) || group.ContainsPoint(box.minx, box.miny)) {
        return true;
    }
    // With no edge contact and the box not within the polygon, the first vertex speaks for all of
    // it. A group without points passes in neither sense.
    return group.polys != nullptr && group.polys->used > 0 &&
           Senses(Inside(group.polys->PointOf(0)));
}

bool RegionCrossesLine() {
    return SegmentTouchesGroup(CurrentGroup(), AreaLine());
}

bool OutlineTouching() {
    if (outlines->TouchesBox(CurrentKind(), Current(), AreaBox())) {
        return true;
    }
    const lRECT box = RecordBox(CurrentKind(), Current());
    // An inverted box is refused before the sense is applied, as it would otherwise pass as lying
    // outside.
    return !box.IsInverted() && Senses(Inside({box.minx, box.miny}));
}

bool OutlineCrossesLine() {
    return outlines->CrossesLine(CurrentKind(), Current(), AreaLine());
}

AreaTest TestFor(std::int32_t mode, std::uint8_t kind) {
    switch (kind) {
    case kFlash:
        // A flash counts as its centre point for a box, so whole and touching need no separate
        // tests.
        return mode == kAreaLine ? FlashCrossesLine : FlashInBox;
    case kStraight:
        return mode == kAreaWhole
                   ? StraightWhole
                   : (mode == kAreaTouching ? StraightTouching : StraightCrossesLine);
    case kArc:
        return mode == kAreaWhole ? ArcWhole
                                  : (mode == kAreaTouching ? ArcTouching : ArcCrossesLine);
    case kRegionKind:
        return mode == kAreaWhole ? RecordBoxInArea
                                  : (mode == kAreaTouching ? RegionTouching : RegionCrossesLine);
    case kRoutingPath:
    case kComponent:
        return mode == kAreaWhole ? RecordBoxInArea
                                  : (mode == kAreaTouching ? OutlineTouching : OutlineCrossesLine);
    default:
        return nullptr;
    }
}

// The outline of the REGION's aperture as flashed, for the flash test of
// line mode; false when the aperture has none.
bool CachePadOutline(const REGION& region) {
    // The cache holds one aperture at a time. A flash test obtained for one region is therefore
    // valid only until a test is chosen for another.
    ShapeToPolyGroups(Area().padOutlineCache, BoardDCodes().Record(region.dcode).shape, true);
    return !IsPolyGroupListEmpty(Area().padOutlineCache.get());
}

} // namespace

void SetAreaOutlineSource(AreaOutlineSource* source) {
    outlines = source != nullptr ? source : &defaultOutlines;
}

AreaFilterScope::AreaFilterScope(const lRECT* box, std::int32_t mode)
    : savedShape_(Area().shape), savedMode_(Area().mode) {
    // A null box leaves an enclosing scope's filter in force. Modes other than touching become
    // whole, so a box is never paired with the line mode.
    if (box != nullptr) {
        Area().shape = box;
        Area().mode = mode == kAreaTouching ? kAreaTouching : kAreaWhole;
    }
}

AreaFilterScope::AreaFilterScope(const END_PTS* line)
    : savedShape_(Area().shape), savedMode_(Area().mode) {
    if (line != nullptr) {
        Area().shape = line;
        Area().mode = kAreaLine;
    }
}

AreaFilterScope::~AreaFilterScope() {
    // The outline goes with the scope: an enclosing line filter must choose its test anew before
    // testing more flashes. The sense stays as SetAreaSense last left it.
    Area().padOutlineCache.reset();
    Area().shape = savedShape_;
    Area().mode = savedShape_ != nullptr ? savedMode_ : kAreaWhole;
}

void SetAreaSense(std::uint8_t sense) {
    Area().sense = sense;
}

std::uint8_t AreaSense() {
    return Area().sense;
}

AreaTest ChooseAreaTest(bool areaFilterOn, const REGION* region) {
    // This comes before the region is looked at, so without a filter the region pointer is not
    // read here.
    if (!areaFilterOn || Area().shape == nullptr) {
        return AlwaysTrue;
    }
    if (IsRegionOutsideArea(region)) {
        return nullptr;
    }
    // The outline has to be cached before the flash test is handed out, since the test itself only
    // reads it.
    if (Area().mode == kAreaLine && region->kind == kFlash && !CachePadOutline(*region)) {
        return nullptr;
    }
    return TestFor(Area().mode, region->kind);
}

bool IsRegionOutsideArea(const REGION* region) {
    if (Area().shape == nullptr) {
        return false;
    }
    const lRECT box = GetRegionExtent(region, Area().mode == kAreaLine, true);
    if (Area().mode == kAreaLine) {
        const END_PTS& line = AreaLine();
        // Growing an empty box by both ends gives ordered limits whichever way the line runs.
        lRECT lineBox = kEmptyRect;
        lineBox.IncludePoint(line.start.x, line.start.y);
        lineBox.IncludePoint(line.end.x, line.end.y);
        // Comparing boxes only rules regions out. For a line from (0, 0) to (10, 10), a region
        // spanning (8, 0) to (9, 1) gets through, and the element tests find that it is missed.
        return box.IsDisjoint(lineBox);
    }
    // Looking for elements inside, a region apart from the box can be skipped; looking for those
    // outside, one wholly within it can.
    return Area().sense != 0 ? box.IsDisjoint(AreaBox()) : box.IsInside(AreaBox());
}

bool IsBoxInArea(const lRECT& box) {
    const lPOINT low{box.minx, box.miny};
    const lPOINT high{box.maxx, box.maxy};
    // For the inside sense two opposite corners are enough, as both boxes are parallel to the
    // axes.
    return Area().sense != 0 ? Inside(low) && Inside(high) : !Inside(low) && !Inside(high);
}

} // namespace kv
