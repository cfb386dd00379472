/*
 * Turns the geometry of an element record into owned polygon groups and uses them for areas and
 * the choice of a sub-layer. OutlineByKind works in the record's own coordinates and
 * ElementRecordOutline adds the block offset, so its callers must not add it again. The functions
 * for the current element read the board's shared current record or database pair instead, and
 * leave the block offset out.
 */
#include "board/elements/element_record_outlines.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_poly_cache.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/draw_outline_groups.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_descriptor.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/store/board_storage.hpp"
#include "foundation/element_banks.hpp"
#include "geometry/records/poly_builder.hpp"
#include "geometry/records/poly_record.hpp"

#include <memory>

namespace kv {

namespace {

const DC_SHAPE& RecordShape(const ELEMENT_REC& rec) {
    return BoardDCodes().Record(rec.dcode).shape;
}

bool ShapeHasNoSize(const DC_SHAPE& shape) {
    const SHAPE_EXTENT extent = GetShapeExtent(shape, true);
    // Both extents must be zero: a shape of 0 by 10 still goes on to have its polygons built.
    return extent.width == 0 && extent.height == 0;
}

GroupListPtr FlashShapeOutline(const ELEMENT_REC& rec) {
    const DC_SHAPE& shape = RecordShape(rec);
    if (ShapeHasNoSize(shape)) {
        return nullptr;
    }
    GroupListPtr list;
    ShapeToPolyGroups(list, shape, true);
    // The aperture's polygons are built around (0, 0), so they have to be moved to the pad.
    TranslatePolyGroupList(list.get(), rec.point);
    return list;
}

GroupListPtr OutlineByKind(const ELEMENT_REC& rec) {
    switch (rec.kind) {
    case kFlash:
        return FlashShapeOutline(rec);
    case kStraight:
        return MakeDrawOutlineGroup(rec.segment, RecordShape(rec));
    case kArc:
        return MakeArcDrawOutline(rec.arc, RecordShape(rec));
    case kRegionKind:
        // A copy is needed, because ElementRecordOutline translates the result and would otherwise
        // shift the record's own polygon.
        return CopyPolyGroupList(rec.group.get());
    case kRoutingPath:
        return rec.routingPath ? MakePathOutline(*rec.routingPath) : nullptr;
    case kComponent:
        return rec.component ? ComponentPackageOutline(*rec.component) : nullptr;
    default:
        return nullptr;
    }
}

lPOLY ArcCenterLine(const lARC& arc) {
    POLY_BUILDER builder(nullptr);
    builder.AddEdge(lPOLY_EDGE(arc, EF_ARC));
    lPOLY poly;
    // Marked open so that the chord from the arc's end back to its start does not count as an
    // edge.
    poly.flags |= PF_OPEN;
    builder.MoveWordsTo(poly);
    return poly;
}

// The current element's geometry: its own, or its database element's when
// that is of the kind asked for; null otherwise.
const ELEMENT_RECORD* DatabaseElementOfKind(std::uint8_t kind) {
    const DBP& pair = Board().currentDbp;
    return pair.region != nullptr && pair.region->kind == kind ? pair.element : nullptr;
}

} // namespace

GroupListPtr ElementRecordOutline(const ELEMENT_REC& rec) {
    GroupListPtr list = OutlineByKind(rec);
    TranslatePolyGroupList(list.get(), rec.blockOffset);
    return list;
}

GroupListPtr ElementRecordCenterLine(const ELEMENT_REC& rec) {
    std::unique_ptr<lPOLY> line;
    if (rec.kind == kStraight) {
        line = std::make_unique<lPOLY>(lPOLY_EDGE::Straight(rec.segment.start, rec.segment.end));
    } else if (rec.kind == kArc) {
        line = std::make_unique<lPOLY>(ArcCenterLine(rec.arc));
    } else {
        return nullptr;
    }
    line->Translate(rec.blockOffset);
    // The box is rebuilt after the move so that it matches the shifted points; release then hands
    // the polygon over to the new group.
    line->RecomputeBBox();
    return GroupListPtr(NewPolyGroup(line.release()));
}

double ElementRecordArea(const ELEMENT_REC& rec) {
    const GroupListPtr outline = ElementRecordOutline(rec);
    return outline ? PolyGroupListArea(outline.get()) : 0.0;
}

lPOLY_EDGE CurrentEdge(const ELEMENT_REC& rec) {
    const lPOLY* outline = CurrentOutlinePolygon(rec);
    if (outline == nullptr || rec.currentEdge < 0) {
        const END_PTS segment = CurrentSegment(rec);
        return lPOLY_EDGE::Straight(segment.start, segment.end);
    }
    lPOLY_EDGE edge = outline->GetEdge(rec.currentEdge);
    // An arc's ends are relative to its centre, so moving the centre moves the whole arc: centre
    // (10, 10) with start (5, 0) and offset (100, 0) puts the start at (115, 10). A straight edge
    // needs both ends moved. The edge is a copy, so the outline keeps its place.
    if (edge.IsArc()) {
        edge.centre = edge.centre + rec.blockOffset;
    } else {
        edge.start = edge.start + rec.blockOffset;
        edge.end = edge.end + rec.blockOffset;
    }
    return edge;
}

std::int32_t ChooseRecordSublayer(ELEMENT_REC& rec, bool scratch) {
    // The outline is built only if the callback is run, and release gives up ownership, so whoever
    // runs it owns the raw pointer.
    rec.sublayer = ChooseSublayerForNewElement(scratch, rec.layer, [&rec]() -> lPOLYGROUP* {
        return ElementRecordOutline(rec).release();
    });
    return rec.sublayer;
}

void AddRecordToPendingBank(ELEMENT_REC& rec) {
    BankBytesScope banks;
    // The insert bank is board-wide state, set here just for the add that follows.
    Board().insertBank = kNewUnselectedBank;
    AddElementFromRecord(rec, true);
}

GroupListPtr PadOutlineOfCurrentElement(bool fromRecord) {
    const lPOLYGROUP* cached = ShapePolyCache().polys.get();
    if (cached == nullptr) {
        return nullptr;
    }
    lPOINT at = Board().currentElement.point;
    if (!fromRecord) {
        const ELEMENT_RECORD* element = DatabaseElementOfKind(kFlash);
        if (element == nullptr) {
            return nullptr;
        }
        at = static_cast<const FLASH_RECORD*>(element)->point;
    }
    // Copied before the move, as the cached polygons are shared and must stay around (0, 0).
    GroupListPtr list = CopyPolyGroupList(cached);
    TranslatePolyGroupList(list.get(), at);
    return list;
}

// The aperture comes from the current record in both cases; fromRecord switches only the segment.
GroupListPtr TraceOutlineOfCurrentElement(bool fromRecord) {
    const ELEMENT_REC& rec = Board().currentElement;
    if (fromRecord) {
        return MakeDrawOutlineGroup(rec.segment, RecordShape(rec));
    }
    const ELEMENT_RECORD* element = DatabaseElementOfKind(kStraight);
    return element != nullptr
               ? MakeDrawOutlineGroup(static_cast<const STRAIGHT_RECORD*>(element)->segment,
                                      RecordShape(rec))
               : nullptr;
}

GroupListPtr ArcOutlineOfCurrentElement(bool fromRecord) {
    const ELEMENT_REC& rec = Board().currentElement;
    if (fromRecord) {
        return MakeArcDrawOutline(rec.arc, RecordShape(rec));
    }
    // Asking for kArc is what makes the cast below valid; a database element of another kind gives
    // null.
    const ELEMENT_RECORD* element = DatabaseElementOfKind(kArc);
    return element != nullptr
               ? MakeArcDrawOutline(static_cast<const ARC_RECORD*>(element)->arc, RecordShape(rec))
               : nullptr;
}

} // namespace kv
