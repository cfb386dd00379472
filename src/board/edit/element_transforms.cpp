/*
 * Sends the elements of chosen layers through the installed point transform, in place.
 * TransformLayers visits both board banks, and TransformRegionChain does the work on each chain in
 * two passes: it first settles the step-and-repeat grids, replacing a block by plain copies when
 * its grid would leave the axes, then transforms records and block contents. Polygons that
 * collapse are freed, and groups and blocks left empty go with them. The counts returned up the
 * calls are of expanded blocks, not of elements.
 */
#include "board/edit/element_transforms.hpp"

#include "board/edit/component_transforms.hpp"
#include "board/edit/element_moves.hpp"
#include "board/edit/region_copies.hpp"
#include "board/elements/element_adding.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/primitives/point_transforms.hpp"

#include <cmath>
#include <numbers>

namespace kv {

namespace {

// Rounding absorbs the tiny remainder a quarter turn leaves in floating point. A zero vector lies
// along both axes.
bool AlongX(const DPOINT& v) {
    return RoundToInt(v.y) == 0;
}

bool AlongY(const DPOINT& v) {
    return RoundToInt(v.x) == 0;
}

// The grid follows the transform when its step vectors stay on the axes;
// false when they do not.
bool TransformBlockGrid(SR_NODE& node) {
    // Only the linear part applies, since a step is a distance and a move must not change it. A
    // direction with a single copy gets a zero vector, so its unused step cannot force an
    // expansion.
    const DPOINT vx = node.xCount > 1 ? TransformLinearPart(node.xStep, 0) : DPOINT{0, 0};
    const DPOINT vy = node.yCount > 1 ? TransformLinearPart(0, node.yStep) : DPOINT{0, 0};
    if (AlongX(vx) && AlongY(vy)) {
        node.xStep = RoundToInt(vx.x);
        node.yStep = RoundToInt(vy.y);
        return true;
    }
    // The axes have changed places, so counts and steps are exchanged. A 3 by 2 grid with steps
    // 1000 and 500 turned by 90 degrees has vx (0, 1000) and vy (-500, 0), and becomes 2 by 3 with
    // steps -500 and 1000.
    if (AlongY(vx) && AlongX(vy)) {
        const std::int32_t xCount = node.xCount;
        node.xCount = node.yCount;
        node.yCount = xCount;
        node.xStep = RoundToInt(vy.x);
        node.yStep = RoundToInt(vx.y);
        return true;
    }
    return false;
}

// Replaces the block by plain copies of its contents in the node that holds
// it. The counters already count every copy, so nothing is recounted.
void ExpandBlock(NODE& node, REGION* block) {
    const auto& grid = static_cast<const SR_NODE&>(*block->contents);
    // The board's move offset is borrowed to place each copy and put back after the loops.
    const lPOINT savedOffset = Board().moveOffset;
    for (std::int32_t i = 0; i < grid.xCount; ++i) {
        for (std::int32_t j = 0; j < grid.yCount; ++j) {
            NODE copy;
            copy.type = kSublayerNode;
            CopyRegionChain(copy, grid.chain);
            // The product is taken in 64 bits so that it cannot overflow before clamping. With
            // steps 1000 and 500, the copy at i = 2, j = 1 is shifted by (2000, 500).
            Board().moveOffset = {ClampToCoordinateRange(std::int64_t{i} * grid.xStep),
                                  ClampToCoordinateRange(std::int64_t{j} * grid.yStep)};
            TranslateRegionChain(copy);
            while (REGION* region = copy.chain) {
                // The temporary chain advances before the group is relinked, because relinking
                // gives the group a new place in another chain.
                copy.chain = region->next;
                RelinkRegionInto(node, region);
            }
        }
    }
    Board().moveOffset = savedOffset;
    // The block must be unlinked before it is deleted; its link is looked up only now because the
    // copies have changed the chain.
    for (REGION** link = &node.chain; *link != nullptr; link = &(*link)->next) {
        if (*link == block) {
            *link = block->next;
            break;
        }
    }
    FreeRegionContents(*block);
    delete block;
}

void TransformComponent(QXT::ComponentInfo& component) {
    if (CurrentTransformMirrors()) {
        MirrorComponent(component);
        return;
    }
    // Only the direction of the turned x axis matters, not its length: (1000, 0) sent to (0, 1000)
    // gives 90 degrees.
    const DPOINT ux = TransformLinearPart(1000, 0);
    const double degrees = std::atan2(ux.y, ux.x) * 180.0 / std::numbers::pi;
    // An angle this small is rounding noise, and adding it would disturb the stored angle for
    // nothing.
    if (std::abs(degrees) < 1e-9) {
        TransformComponentPlace(component);
    } else {
        RotateComponent(component, degrees);
    }
}

std::uint32_t TransformRecords(REGION& region) {
    std::uint32_t freed = 0;
    for (ELEMENT_RECORD** link = &region.records; *link != nullptr;) {
        ELEMENT_RECORD* record = *link;
        // Read beforehand because a record that does not survive has already been freed when the
        // call returns.
        ELEMENT_RECORD* next = record->next;
        if (TransformElementRecord(region.kind, record)) {
            link = &record->next;
        } else {
            *link = next;
            ++freed;
        }
    }
    return freed;
}

void TransformTextBlock(REGION* block) {
    auto& node = static_cast<TEXT_BLOCK_NODE&>(*block->contents);
    node.origin.Transform();
    TransformRegionChain(node);
}

} // namespace

int TransformLayerEntry(LAYER_ENTRY& entry) {
    int expanded = 0;
    for (SUBLAYER* sublayer = entry.first; sublayer != nullptr;) {
        // A REGION the transform empties is deleted with its emptied SUBLAYER.
        SUBLAYER* next = sublayer->next;
        expanded += TransformRegionChain(*sublayer);
        sublayer = next;
    }
    return expanded;
}

int TransformRegionChain(NODE& node) {
    int expanded = 0;
    // Grids are settled before any element changes. A refused grid keeps its old steps, so its
    // copies are laid out in the old coordinates and the second pass then transforms them,
    // positions included.
    for (REGION* region = node.chain; region != nullptr;) {
        REGION* next = region->next;
        if (region->kind == kStepRepeat &&
            !TransformBlockGrid(static_cast<SR_NODE&>(*region->contents))) {
            ExpandBlock(node, region);
            ++expanded;
            next = node.chain;
        }
        region = next;
    }
    for (REGION* region = node.chain; region != nullptr;) {
        REGION* next = region->next;
        if (IsBlockKind(region->kind)) {
            if (region->kind == kStepRepeat) {
                // The contents are transformed once, and the copies follow through the grid
                // adjusted in the first pass.
                expanded += TransformRegionChain(*region->contents);
            } else if (region->contents) {
                TransformTextBlock(region);
            }
            if (region->contents && region->contents->chain == nullptr) {
                DeleteRegion(region);
            }
        } else {
            const std::uint32_t freed = TransformRecords(*region);
            // A turn or scale changes a group's extent, so its box is rebuilt from the records
            // that remain.
            RecomputeRegionBox(*region);
            if (freed != 0) {
                DeleteRegionUncounting(region, static_cast<std::int32_t>(freed));
            }
        }
        region = next;
    }
    return expanded;
}

// False is returned just for a collapsed polygon, and the record is then already freed: the caller
// may only unlink it.
bool TransformElementRecord(std::uint8_t kind, ELEMENT_RECORD* record) {
    switch (kind) {
    case kFlash:
        static_cast<FLASH_RECORD*>(record)->point.Transform();
        break;
    case kStraight: {
        END_PTS& s = static_cast<STRAIGHT_RECORD*>(record)->segment;
        s.start.Transform();
        s.end.Transform();
        break;
    }
    case kArc: {
        lARC& arc = static_cast<ARC_RECORD*>(record)->arc;
        arc.Transform();
        // A mirror reverses the turning sense: the ends change places so that
        // the stored arc runs clockwise again.
        arc.InitArc(CurrentTransformMirrors());
        break;
    }
    case kRegionKind: {
        lPOLYGROUP& group = static_cast<REGION_RECORD*>(record)->group;
        group.Transform(true);
        if (lPOLYGROUP::IsDegenerate(&group)) {
            FreeElementRecord(kind, record);
            return false;
        }
        break;
    }
    case kRoutingPath:
        static_cast<ROUTING_PATH_RECORD*>(record)->path.Transform();
        break;
    case kComponent:
        if (auto& component = static_cast<COMPONENT_RECORD*>(record)->component) {
            TransformComponent(*component);
        }
        break;
    default:
        break;
    }
    return true;
}

int TransformLayers(const SET_OF_SMALL_INTS& layers) {
    int expanded = 0;
    for (int layer = 0; layers.Next(layer);) {
        // Just the unselected and selected banks are covered; elements waiting in other banks keep
        // their coordinates.
        for (std::size_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
            expanded +=
                TransformLayerEntry(Board().banks[bank].entries[static_cast<std::size_t>(layer)]);
        }
    }
    if (expanded != 0) {
        SetStatusText(CountText(expanded, "step-and-repeat block", "expanded", false));
    }
    return expanded;
}

} // namespace kv
