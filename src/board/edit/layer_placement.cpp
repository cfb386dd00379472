/*
 * Carries the elements of a layer through the import placement and drops those that do not survive
 * it. TransformLayerTreeByPlacement installs the placement as the current point transform and
 * walks the sub-layers; TransformBlockByPlacement descends through nested blocks and hands plain
 * REGIONs to PlaceRecords. The number of removed elements is passed back up the same path and
 * logged. The inner functions use both the installed transform and IMPORT_PLACEMENT, so the
 * installation has to come first.
 */
#include "board/edit/layer_placement.hpp"

#include "board/elements/element_adding.hpp"
#include "board/store/board_services.hpp"
#include "board/store/text_block_services.hpp"
#include "foundation/files/log_file.hpp"
#include "foundation/numbers/numeric.hpp"
#include "geometry/arcs/arc_fit.hpp"
#include "geometry/placement/import_placement.hpp"
#include "geometry/primitives/coordinate_range.hpp"
#include "geometry/primitives/range_checks.hpp"
#include "geometry/primitives/rotation.hpp"

namespace kv {

namespace {

bool PlaceArc(lARC& arc, bool mirrors) {
    // Read before the transform: equal ends are proper for a full circle, but mean a collapsed arc
    // otherwise.
    const bool fullCircle = (arc.mask & kFullCircleMask) == kFullCircleMask;
    arc.Transform();
    // The ends are offsets from the centre, so their range is checked together with it, and a
    // start at ORIGIN means that the radius has shrunk to nothing.
    const lRECT ends{arc.start.x, arc.start.y, arc.end.x, arc.end.y};
    if (!IsValidOffsetRect(ends, arc.centre) || arc.start == ORIGIN ||
        (arc.start == arc.end && !fullCircle)) {
        return false;
    }
    // A mirror reverses the turning sense: the ends change places so that the
    // stored arc runs clockwise again.
    arc.InitArc(mirrors);
    return arc.radius != 0;
}

// False when the record left the range or collapsed.
bool PlaceRecord(std::uint8_t kind, ELEMENT_RECORD* record, bool mirrors) {
    // An empty result means that the kind was not handled and the record is untouched, so arcs and
    // polygons go on to the switch. Kinds unknown to both are kept as they are.
    if (const std::optional<bool> placed = TransformPointRecord(kind, record)) {
        return *placed;
    }
    switch (kind) {
    case kArc:
        return PlaceArc(static_cast<ARC_RECORD*>(record)->arc, mirrors);
    case kRegionKind: {
        lPOLYGROUP& group = static_cast<REGION_RECORD*>(record)->group;
        group.Transform(!mirrors);
        return !lPOLYGROUP::IsDegenerate(&group);
    }
    default:
        return true;
    }
}

// Turns the two geometry exceptions into a refusal of this one record, so the rest of the layer is
// still placed. The record may be half transformed by then, which does no harm because
// PlaceRecords frees it.
bool PlaceRecordOrRefuse(std::uint8_t kind, ELEMENT_RECORD* record, bool mirrors) {
    try {
        return PlaceRecord(kind, record, mirrors);
    } catch (const CoordinateRangeError&) {
        return false;
    } catch (const BadArcError&) {
        return false;
    }
}

// Places every record; those refused are unlinked and freed. The number removed.
std::int32_t PlaceRecords(REGION& region, bool mirrors) {
    std::int32_t removed = 0;
    for (ELEMENT_RECORD** link = &region.records; *link != nullptr;) {
        ELEMENT_RECORD* record = *link;
        if (PlaceRecordOrRefuse(region.kind, record, mirrors)) {
            link = &record->next;
            continue;
        }
        *link = record->next;
        FreeElementRecord(region.kind, record);
        ++removed;
    }
    return removed;
}

bool IsBlockEmpty(const REGION& block) {
    return !block.contents || block.contents->chain == nullptr;
}

} // namespace

// Three outcomes: true for a placed record, false for one out of range or collapsed, and nullopt
// for a kind not handled here. A refused record has already been changed, so it cannot be kept as
// it was.
std::optional<bool> TransformPointRecord(std::uint8_t kind, ELEMENT_RECORD* record) {
    switch (kind) {
    case kFlash: {
        lPOINT& p = static_cast<FLASH_RECORD*>(record)->point;
        p.Transform();
        return IsValidPoint(p);
    }
    case kStraight: {
        END_PTS& s = static_cast<STRAIGHT_RECORD*>(record)->segment;
        s.start.Transform();
        s.end.Transform();
        // A draw whose ends meet after the transform, say both at (10, 10), has no length left and
        // is refused.
        return s.start != s.end && IsValidRect({s.start.x, s.start.y, s.end.x, s.end.y});
    }
    case kRoutingPath: {
        ROUTING_PATH& path = static_cast<ROUTING_PATH_RECORD*>(record)->path;
        return path.Transform() && path.path.count >= 2;
    }
    default:
        return std::nullopt;
    }
}

// The block must have contents. Its text settings take on the placement first, because the
// geometry is then built anew from them; a successful build counts no removed elements.
std::int32_t TransformTextBlockByPlacement(REGION& block) {
    auto& node = static_cast<TEXT_BLOCK_NODE&>(*block.contents);
    TWO_D_TRANSFORMATION::PARTS parts;
    IMPORT_PLACEMENT.Decompose(parts);
    node.form.angle += parts.angle;
    // Two mirrors cancel out: mirrored text under a mirroring placement reads normally again.
    node.form.mirror = node.form.mirror != parts.mirror;
    node.form.height = RoundToInt(node.form.height * parts.scale);
    for (std::int32_t& size : node.form.sizes) {
        size = RoundToInt(size * parts.scale);
    }
    node.origin.Transform();
    // A font that cannot draw the block leaves its elements, which move
    // with it.
    if (TextBlockService().BuildTextBlockGeometry(block)) {
        return 0;
    }
    return TransformBlockByPlacement(node);
}

std::int32_t TransformBlockByPlacement(NODE& node) {
    const bool mirrors = IMPORT_PLACEMENT.Mirrors();
    std::int32_t removed = 0;
    for (REGION* region = node.chain; region != nullptr;) {
        if (region->kind == kStepRepeat) {
            removed += TransformBlockByPlacement(*region->contents);
            region = IsBlockEmpty(*region) ? DeleteRegion(region) : region->next;
            continue;
        }
        if (region->kind == kTextBlock) {
            if (region->contents) {
                removed += TransformTextBlockByPlacement(*region);
            }
            region = IsBlockEmpty(*region) ? DeleteRegion(region) : region->next;
            continue;
        }
        // Later kinds, components among them, are passed over and keep their records. This depends
        // on the order of the kinds.
        if (region->kind > kRoutingPath) {
            region = region->next;
            continue;
        }
        const std::int32_t n = PlaceRecords(*region, mirrors);
        removed += n;
        // The REGION may be gone after this call, so the loop goes on with the one it returns.
        region = DeleteRegionUncounting(region, n);
    }
    return removed;
}

LAYER_PLACEMENT_RESULT TransformLayerTreeByPlacement(LAYER_ENTRY& entry) {
    LAYER_PLACEMENT_RESULT result;
    // Holds the previous transform for the length of the function and must stand before the
    // installation, so that both returns leave the caller's transform in force.
    const ScopedTransformState saved;
    if (!InstallImportPlacement()) {
        result.refused = true;
        LogPrintf("Placement of layer %d refused: it is singular or not finite", entry.layer);
        return result;
    }
    for (SUBLAYER* sublayer = entry.first; sublayer != nullptr;) {
        // A REGION the placement empties goes with its emptied SUBLAYER.
        SUBLAYER* next = sublayer->next;
        result.removed += TransformBlockByPlacement(*sublayer);
        sublayer = next;
    }
    if (result.removed != 0) {
        LogPrintf("Placement of layer %d removed %d elements", entry.layer, result.removed);
    }
    return result;
}

} // namespace kv
