/*
 * Loads one stored element into a descriptor, copies and edits that descriptor, and answers
 * questions about its geometry. LoadElementRecord resets it and fills the fields its kind uses;
 * property lists, groups, paths and components are either owned copies or borrowed from the store,
 * so an edit through borrowed data changes the stored element. An edge cursor of outline, edge and
 * end is set by SelectNearestEdge and read or moved by the functions after it. Geometry is held
 * without blockOffset, which is added to the points and boxes handed out.
 */
#include "board/elements/element_descriptor.hpp"

#include "board/edit/region_copies.hpp"
#include "board/store/board_services.hpp"
#include "foundation/numbers/numeric.hpp"
#include "geometry/measures/distances.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace kv {

// Releases owned data, drops borrowed pointers and puts the cursor back to no outline. The D-code,
// position, net word and plain geometry keep their old values, so readers must go by the kind.
void DestroyElementRecord(ELEMENT_REC& rec) {
    rec.kind = kNoKind;
    rec.blockOffset = lPOINT{0, 0};
    rec.props.reset();
    rec.group.reset();
    rec.routingPath.reset();
    rec.component.reset();
    rec.blockHeader = nullptr;
    rec.currentOutline = -1;
    rec.currentEdge = 0;
    rec.currentEnd = 0;
}

namespace {

// A borrowed source must outlive the descriptor, since only its address is kept; an owned copy is
// independent of the source object.
template <class T>
void FillData(RECORD_DATA<T>& data, T& source, bool owned) {
    if (owned) {
        data = std::make_unique<T>(source);
    } else {
        data.Borrow(&source);
    }
}

// A component copy has a ComponentInfo of its own: the record's copy would
// share it.
std::unique_ptr<COMPONENT_RECORD> CopyComponent(const COMPONENT_RECORD& source) {
    return std::unique_ptr<COMPONENT_RECORD>(
        static_cast<COMPONENT_RECORD*>(CopyElementRecord(kComponent, source)));
}

void FillComponent(RECORD_DATA<COMPONENT_RECORD>& data, COMPONENT_RECORD& source, bool owned) {
    if (owned) {
        data = CopyComponent(source);
    } else {
        data.Borrow(&source);
    }
}

// The copy keeps the source's mode: owned data is duplicated, while borrowed data leaves both
// descriptors pointing at the same object.
template <class T>
void CopyData(RECORD_DATA<T>& destination, const RECORD_DATA<T>& source) {
    if (!source) {
        destination.reset();
    } else if (source.owned()) {
        destination = std::make_unique<T>(*source);
    } else {
        destination.Borrow(source.get());
    }
}

// Null for kinds that have no property list in their record. The kind must match the record's real
// type, because the casts are unchecked.
EL_PROP_LIST* PropsOf(std::uint8_t kind, ELEMENT_RECORD& record) {
    switch (kind) {
    case kFlash:
        return &static_cast<FLASH_RECORD&>(record).props;
    case kStraight:
        return &static_cast<STRAIGHT_RECORD&>(record).props;
    case kArc:
        return &static_cast<ARC_RECORD&>(record).props;
    case kRegionKind:
        return &static_cast<REGION_RECORD&>(record).props;
    case kRoutingPath:
        return &static_cast<ROUTING_PATH_RECORD&>(record).path.props;
    case kComponent:
        return &static_cast<COMPONENT_RECORD&>(record).props;
    default:
        return nullptr;
    }
}

// Elements inside a text block take the block's properties.
EL_PROP_LIST* ElementProps(const REGION& region, ELEMENT_RECORD& record) {
    // Climbs through the enclosing blocks, so the innermost text block wins when several are
    // nested.
    for (const NODE* node = region.owner; node != nullptr;
         node = node->ownerRegion != nullptr ? node->ownerRegion->owner : nullptr) {
        if (node->type == kTextBlockNode) {
            return &const_cast<TEXT_BLOCK_NODE&>(static_cast<const TEXT_BLOCK_NODE&>(*node)).props;
        }
    }
    return PropsOf(region.kind, record);
}

std::int32_t NetOf(std::uint8_t kind, const ELEMENT_RECORD& record) {
    switch (kind) {
    case kFlash:
        return static_cast<const FLASH_RECORD&>(record).net;
    case kStraight:
        return static_cast<const STRAIGHT_RECORD&>(record).net;
    case kArc:
        return static_cast<const ARC_RECORD&>(record).net;
    case kRegionKind:
        // Region records keep their net word in the group's tag.
        return static_cast<const REGION_RECORD&>(record).group.tag;
    case kRoutingPath:
        return static_cast<const ROUTING_PATH_RECORD&>(record).path.net;
    default:
        return kNoNet;
    }
}

lPOINT Shifted(lPOINT p, lPOINT offset) {
    return lPOINT{p.x + offset.x, p.y + offset.y};
}

// An arc's start and end are stored relative to its centre. With centre (100, 50) and start (10,
// 0), the absolute start is (110, 50).
END_PTS ArcEnds(const lARC& arc) {
    return END_PTS{Shifted(arc.start, arc.centre), Shifted(arc.end, arc.centre)};
}

std::uint64_t SquaredDistance(lPOINT a, lPOINT b) {
    // Widened to 64 bits before subtracting, as squares soon outgrow 32 bits: a difference of
    // 100,000 already gives 10,000,000,000.
    const std::int64_t dx = static_cast<std::int64_t>(a.x) - b.x;
    const std::int64_t dy = static_cast<std::int64_t>(a.y) - b.y;
    return static_cast<std::uint64_t>(dx * dx) + static_cast<std::uint64_t>(dy * dy);
}

// Zero for a point inside the box or on its border. For a box from (0, 0) to (10, 10) and the
// point (13, 14), dx is 3 and dy is 4, measured to the nearest corner.
std::uint32_t DistanceToBox(lPOINT p, const lRECT& box) {
    const std::int64_t dx = std::max<std::int64_t>(
        {0, static_cast<std::int64_t>(box.minx) - p.x, static_cast<std::int64_t>(p.x) - box.maxx});
    const std::int64_t dy = std::max<std::int64_t>(
        {0, static_cast<std::int64_t>(box.miny) - p.y, static_cast<std::int64_t>(p.y) - box.maxy});
    return VectorLength(dx, dy);
}

const lPOLYGROUP* PackageOutline(const COMPONENT_RECORD& record) {
    if (record.component == nullptr) {
        return nullptr;
    }
    const COMPONENT_PACKAGE* package =
        ElementGeometryService().GetComponentPackage(*record.component);
    return package != nullptr ? package->placedOutline : nullptr;
}

// The polygons the edge cursor can be on, in index order.
std::vector<const lPOLY*> CursorOutlines(const ELEMENT_REC& rec) {
    std::vector<const lPOLY*> cursorOutlines;
    if (rec.kind == kRegionKind && !lPOLYGROUP::IsDegenerate(rec.group.get())) {
        for (const lPOLY* poly = rec.group->polys; poly != nullptr; poly = poly->next) {
            cursorOutlines.push_back(poly);
        }
    } else if (rec.kind == kRoutingPath && rec.routingPath && rec.routingPath->path.count >= 2) {
        if (const lPOLY* path = ElementGeometryService().GetCompensatedPath(*rec.routingPath)) {
            cursorOutlines.push_back(path);
        }
    } else if (rec.kind == kComponent && rec.component) {
        for (const lPOLYGROUP* group = PackageOutline(*rec.component); group != nullptr;
             group = group->next) {
            for (const lPOLY* poly = group->polys; poly != nullptr; poly = poly->next) {
                cursorOutlines.push_back(poly);
            }
        }
    }
    return cursorOutlines;
}

bool HasEdgeCursor(std::uint8_t kind) {
    return kind == kRegionKind || kind == kRoutingPath || kind == kComponent;
}

} // namespace

// Without an element the descriptor is left reset, with kNoKind. With one, the pair's region must
// be set too, since the kind, D-code and position are read from it.
void LoadElementRecord(const DBP& pair, ELEMENT_REC& rec, bool owned) {
    DestroyElementRecord(rec);
    if (pair.element == nullptr) {
        return;
    }
    const REGION& region = *pair.region;
    const POSITION position = GetRegionPosition(&region);
    rec.kind = region.kind;
    rec.dcode = region.dcode;
    rec.bank = position.bank;
    rec.layer = position.layer;
    rec.sublayer = position.sublayer;
    ELEMENT_RECORD& record = *pair.element;
    switch (region.kind) {
    case kFlash:
        rec.point = static_cast<const FLASH_RECORD&>(record).point;
        // Both ends are the flash point, so code that reads the segment also works for flashes.
        rec.segment = END_PTS{rec.point, rec.point};
        break;
    case kStraight:
        rec.segment = static_cast<const STRAIGHT_RECORD&>(record).segment;
        break;
    case kArc:
        rec.arc = static_cast<const ARC_RECORD&>(record).arc;
        rec.segment = ArcEnds(rec.arc);
        break;
    case kRegionKind:
        FillData(rec.group, static_cast<REGION_RECORD&>(record).group, owned);
        break;
    case kRoutingPath: {
        auto& path = static_cast<ROUTING_PATH_RECORD&>(record).path;
        // A routing path carries its own tool, which replaces the D-code taken from the region
        // above.
        rec.dcode = path.tool;
        FillData(rec.routingPath, path, owned);
        break;
    }
    case kComponent:
        FillComponent(rec.component, static_cast<COMPONENT_RECORD&>(record), owned);
        break;
    default:
        // Other kinds get their kind, D-code and position, but no net word or properties.
        return;
    }
    rec.net = NetOf(region.kind, record);
    if (EL_PROP_LIST* props = ElementProps(region, record); props != nullptr) {
        FillData(rec.props, *props, owned);
    }
}

void AssignElementRecord(ELEMENT_REC& destination, const ELEMENT_REC& source) {
    // Needed because the reset below would otherwise destroy the very data about to be copied.
    if (&destination == &source) {
        return;
    }
    DestroyElementRecord(destination);
    destination.kind = source.kind;
    destination.dcode = source.dcode;
    destination.bank = source.bank;
    destination.layer = source.layer;
    destination.sublayer = source.sublayer;
    destination.net = source.net;
    destination.blockOffset = source.blockOffset;
    destination.point = source.point;
    destination.segment = source.segment;
    destination.arc = source.arc;
    CopyData(destination.props, source.props);
    CopyData(destination.group, source.group);
    CopyData(destination.routingPath, source.routingPath);
    // Components bypass CopyData because an owned one must be duplicated by CopyComponent.
    if (!source.component) {
        destination.component.reset();
    } else if (source.component.owned()) {
        destination.component = CopyComponent(*source.component);
    } else {
        destination.component.Borrow(source.component.get());
    }
    destination.blockHeader = source.blockHeader;
    destination.currentOutline = source.currentOutline;
    destination.currentEdge = source.currentEdge;
    destination.currentEnd = source.currentEnd;
}

ELEMENT_REC CopyOfElementRecord(const ELEMENT_REC& source) {
    ELEMENT_REC copy;
    AssignElementRecord(copy, source);
    return copy;
}

void SetElementNetNumber(ELEMENT_REC& rec, std::int32_t number) {
    // The number occupies the bits from 6 upward and the low six bits are kept. Setting number 5
    // in the word 67 (number 1, low bits 3) gives 320 + 3 = 323. The shift is done unsigned so
    // that a negative number is also well defined.
    rec.net = static_cast<std::int32_t>(static_cast<std::uint32_t>(number) << 6) | (rec.net & 0x3F);
}

const lPOLY* CurrentOutlinePolygon(const ELEMENT_REC& rec) {
    if (rec.currentOutline < 0 || !HasEdgeCursor(rec.kind)) {
        return nullptr;
    }
    const std::vector<const lPOLY*> cursorOutlines = CursorOutlines(rec);
    // An index beyond the present list gives null instead of a wrong polygon, which matters when
    // the geometry changed after the cursor was set.
    return rec.currentOutline < static_cast<std::int32_t>(cursorOutlines.size())
               ? cursorOutlines[static_cast<std::size_t>(rec.currentOutline)]
               : nullptr;
}

// Puts the cursor on the edge nearest to the point and tells whether that edge's second end is the
// nearer one. If no edge qualifies, it returns false and leaves the cursor as it was, so false
// alone does not show that an edge was found.
bool SelectNearestEdge(ELEMENT_REC& rec, lPOINT point, bool advance) {
    // The outlines are stored without the block offset, so the point is brought into their frame
    // once instead of shifting each polygon.
    const lPOINT local{point.x - rec.blockOffset.x, point.y - rec.blockOffset.y};
    std::uint32_t best = kNoDistance;
    const std::vector<const lPOLY*> cursorOutlines = CursorOutlines(rec);
    for (std::size_t i = 0; i < cursorOutlines.size(); ++i) {
        const lPOLY& poly = *cursorOutlines[i];
        // No edge can be nearer than the box around its polygon, so a box at or beyond the best
        // distance rules out the whole polygon. On equal distances the earlier outline stays
        // selected.
        if (lPOLY::IsDegenerate(&poly) || DistanceToBox(local, poly.box) >= best) {
            continue;
        }
        const std::int32_t last = poly.LastVertex();
        // Edge v runs from vertex v to the next one. Four vertices make four edges when closed but
        // three when open, so an open outline stops before its last vertex.
        for (std::int32_t v = 0;; v = poly.NextVertex(v)) {
            if (poly.IsOpen() && v == last) {
                break;
            }
            const END_PTS ends = poly.EdgeEndPoints(v);
            if (DistanceToBox(local, lRECT::FromCorners(ends)) < best) {
                const std::uint32_t d = PointToEdgeDistance(local, poly.GetEdge(v));
                if (d < best) {
                    best = d;
                    rec.currentOutline = static_cast<std::int32_t>(i);
                    rec.currentEdge = v;
                }
            }
            if (v == last) {
                break;
            }
        }
    }
    if (best == kNoDistance) {
        return false;
    }
    // Uses the original point, not the local one, because CurrentSegment already adds the block
    // offset.
    const bool secondNearer = IsEndNearerToPoint(CurrentSegment(rec), point.x, point.y) != 0;
    rec.currentEnd = secondNearer ? 1 : 0;
    // Stepping on makes the nearer end the start of the following edge, and StepOutlineVertex
    // resets currentEnd to 0 to match. The return value still reports the choice made before the
    // step.
    if (advance && secondNearer && rec.currentEdge >= 0) {
        StepOutlineVertex(rec, true);
    }
    return secondNearer;
}

// Moves the cursor one vertex along its outline and selects the start of that edge. False means
// either that there is no cursor to move or that a forward step on an open outline came round to
// vertex 0; in the second case the cursor has still moved.
bool StepOutlineVertex(ELEMENT_REC& rec, bool next) {
    const lPOLY* outline = CurrentOutlinePolygon(rec);
    if (outline == nullptr || rec.currentEdge < 0) {
        return false;
    }
    const std::int32_t moved =
        next ? outline->NextVertex(rec.currentEdge) : outline->PrevVertex(rec.currentEdge);
    rec.currentEdge = moved;
    rec.currentEnd = 0;
    return !(outline->IsOpen() && next && moved == 0);
}

END_PTS CurrentSegment(const ELEMENT_REC& rec) {
    END_PTS segment = rec.segment;
    if (rec.kind == kFlash) {
        segment = END_PTS{rec.point, rec.point};
    } else if (rec.kind == kArc) {
        segment = ArcEnds(rec.arc);
    } else if (HasEdgeCursor(rec.kind)) {
        const lPOLY* outline = CurrentOutlinePolygon(rec);
        // With no edge selected, the descriptor's own segment field is used instead.
        if (outline != nullptr && rec.currentEdge >= 0) {
            segment = outline->EdgeEndPoints(rec.currentEdge);
        }
    }
    return END_PTS{Shifted(segment.start, rec.blockOffset), Shifted(segment.end, rec.blockOffset)};
}

lPOINT CurrentPoint(const ELEMENT_REC& rec) {
    // For an arc, a negative currentEnd selects the centre; 1 is the second end and any other
    // value the first.
    if (rec.kind == kArc && rec.currentEnd < 0) {
        return Shifted(rec.arc.centre, rec.blockOffset);
    }
    const END_PTS segment = CurrentSegment(rec);
    return rec.currentEnd == 1 ? segment.end : segment.start;
}

// Only answers the question; SetCurrentEndNearest makes the same choice but stores it in the
// cursor.
lPOINT NearestEnd(const ELEMENT_REC& rec, lPOINT point) {
    const END_PTS segment = CurrentSegment(rec);
    return IsEndNearerToPoint(segment, point.x, point.y) != 0 ? segment.end : segment.start;
}

void SetCurrentEndNearest(ELEMENT_REC& rec, lPOINT point, bool advance) {
    const bool secondNearer = IsEndNearerToPoint(CurrentSegment(rec), point.x, point.y) != 0;
    rec.currentEnd = secondNearer ? 1 : 0;
    // Flashes, draws and arcs have no outline to step along, so for them the choice stays in
    // currentEnd.
    if (advance && secondNearer && HasEdgeCursor(rec.kind) && rec.currentEdge >= 0) {
        StepOutlineVertex(rec, true);
    }
}

// Moves the geometry itself and leaves blockOffset alone. Groups, paths and components are moved
// in place, so with borrowed data the stored element moves as well.
void TranslateElementRecord(ELEMENT_REC& rec, lPOINT offset) {
    rec.point = Shifted(rec.point, offset);
    rec.segment = END_PTS{Shifted(rec.segment.start, offset), Shifted(rec.segment.end, offset)};
    // Only the centre moves, because the arc's ends are relative to it and follow along.
    rec.arc.centre = Shifted(rec.arc.centre, offset);
    if (rec.kind == kRegionKind && rec.group) {
        TranslatePolyChain(rec.group.get(), offset);
    } else if (rec.kind == kRoutingPath && rec.routingPath) {
        rec.routingPath->Move(offset);
    } else if (rec.kind == kComponent && rec.component && rec.component->component) {
        rec.component->component->Move(offset);
    }
}

// Affects straight elements and arcs only. An arc whose centre is selected, with a negative
// currentEnd, is left unchanged.
void MoveCurrentEnd(ELEMENT_REC& rec, lPOINT offset) {
    if (rec.kind == kStraight) {
        lPOINT& end = rec.currentEnd == 1 ? rec.segment.end : rec.segment.start;
        end = Shifted(end, offset);
    } else if (rec.kind == kArc && rec.currentEnd >= 0) {
        lPOINT& end = rec.currentEnd == 1 ? rec.arc.end : rec.arc.start;
        end = Shifted(end, offset);
        // The segment repeats the arc's ends in absolute coordinates and must be rebuilt to stay
        // in step.
        rec.segment = ArcEnds(rec.arc);
    }
}

// The box with the block offset applied, or all zero when the kind has no box here or its data is
// absent. An all-zero result from those early returns is not shifted by the offset.
lRECT ElementRecordBox(const ELEMENT_REC& rec) {
    lRECT box{0, 0, 0, 0};
    switch (rec.kind) {
    case kFlash:
        box = lRECT{rec.point.x, rec.point.y, rec.point.x, rec.point.y};
        break;
    case kStraight:
        box = lRECT::FromCorners(rec.segment);
        break;
    case kArc:
        box = rec.arc.BBox();
        break;
    case kRegionKind:
        // The first polygon's box stands for the whole group.
        return rec.group && rec.group->polys != nullptr
                   ? rec.group->polys->box.Translated(rec.blockOffset)
                   : box;
    case kRoutingPath:
        if (!rec.routingPath) {
            return box;
        }
        box = rec.routingPath->Extent();
        break;
    case kComponent:
        return rec.component && rec.component->component
                   ? rec.component->component->Extent().Translated(rec.blockOffset)
                   : box;
    default:
        return box;
    }
    // Only flashes, draws and arcs grow by their aperture, and the index is checked first to keep
    // the lookup inside the D-code table.
    if (rec.kind <= kArc && rec.dcode < kMaxDCodes) {
        GrowBoxByShape(box, BoardDCodes().Record(rec.dcode).shape);
    }
    return box.Translated(rec.blockOffset);
}

lPOINT ElementRecordCenter(const ELEMENT_REC& rec) {
    // A component answers with its own centre point, which need not be the middle of its box.
    if (rec.kind == kComponent && rec.component && rec.component->component) {
        return Shifted(rec.component->component->center, rec.blockOffset);
    }
    const lRECT box = ElementRecordBox(rec);
    // Summed in 64 bits so that two large coordinates cannot overflow. Halving truncates toward
    // zero: -3 and 0 give -1.
    return lPOINT{static_cast<std::int32_t>((static_cast<std::int64_t>(box.minx) + box.maxx) / 2),
                  static_cast<std::int32_t>((static_cast<std::int64_t>(box.miny) + box.maxy) / 2)};
}

// Straight elements give the distance between their ends, so (0, 0) to (300, 400) is 500; arcs
// give sweep times radius. Every other kind gives 0.
std::int32_t ElementRecordLength(const ELEMENT_REC& rec) {
    if (rec.kind == kStraight) {
        return static_cast<std::int32_t>(RoundDistance(
            std::sqrt(static_cast<double>(SquaredDistance(rec.segment.start, rec.segment.end)))));
    }
    if (rec.kind == kArc) {
        return RoundToInt(rec.arc.Sweep() * rec.arc.radius);
    }
    return 0;
}

std::int32_t GetDCodeNumber(const ELEMENT_REC& rec) {
    // An index outside the table yields 0 rather than a lookup.
    return rec.dcode < kMaxDCodes
               ? static_cast<std::int32_t>(BoardDCodes().Record(rec.dcode).number)
               : 0;
}

lPOINT& AppendPointToList(POINT_LIST& list, lPOINT point) {
    list.push_back(point);
    return list.back();
}

void AppendPointListCopy(POINT_LIST& list, const POINT_LIST& other) {
    list.insert(list.end(), other.begin(), other.end());
}

RestoreCurrentLayerScope::RestoreCurrentLayerScope()
    : layer_(CurrentLayer()), allLayers_(AllLayersMode()) {}

// Puts back the layer and mode seen at construction on any exit from the scope, including an early
// return or an exception.
RestoreCurrentLayerScope::~RestoreCurrentLayerScope() {
    SetCurrentLayer(layer_);
    SetAllLayersMode(allLayers_);
}

// The two bits in byte1 take precedence, 0x04 before 0x08, and the low bit of byte2 counts only
// when both are clear. With 0x0C set in byte1 the mode reads as 2.
int GetZeroSuppressionMode(const NUMBER_FORMAT_BYTES& format) {
    if ((format.byte1 & 0x04) != 0) {
        return 2;
    }
    if ((format.byte1 & 0x08) != 0) {
        return 3;
    }
    return format.byte2 & 0x01;
}

void SetZeroSuppressionMode(NUMBER_FORMAT_BYTES& format, int mode) {
    // Both bits are cleared first because they outrank byte2: going from mode 3 to mode 1 with
    // 0x08 left in place would still read as 3.
    format.byte1 = static_cast<std::uint8_t>(format.byte1 & ~0x0C);
    switch (mode) {
    case 0:
        format.byte2 = static_cast<std::uint8_t>(format.byte2 & ~0x01);
        break;
    case 1:
        format.byte2 = static_cast<std::uint8_t>(format.byte2 | 0x01);
        break;
    case 2:
        format.byte1 = static_cast<std::uint8_t>(format.byte1 | 0x04);
        format.byte2 = static_cast<std::uint8_t>(format.byte2 | 0x01);
        break;
    // Any value other than 0, 1 or 2 is stored as mode 3, and the low bit of byte2 keeps its
    // previous state.
    default:
        format.byte1 = static_cast<std::uint8_t>(format.byte1 | 0x08);
        break;
    }
}

} // namespace kv
