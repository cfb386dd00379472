/*
 * Shifts stored elements in place by Board().moveOffset, using plain addition instead of the point
 * transform. Entries lead to sub-layers, sub-layers to group chains, and chains to single records
 * or, for blocks, to the chain inside. The offset is read from the board at each level, so it must
 * be set before the call and stay unchanged during it.
 */
#include "board/edit/element_moves.hpp"

#include "geometry/records/poly_group.hpp"

namespace kv {

int MoveLayerEntryElements(LAYER_ENTRY& entry) {
    int count = 0;
    for (SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
        count += TranslateRegionChain(*sublayer);
    }
    return count;
}

void TranslateElement(const DBP& pair) {
    if (pair.element == nullptr) {
        return;
    }
    const lPOINT offset = Board().moveOffset;
    ELEMENT_RECORD* record = pair.element;
    switch (pair.region->kind) {
    case kFlash: {
        lPOINT& p = static_cast<FLASH_RECORD*>(record)->point;
        p = p + offset;
    } break;
    case kStraight: {
        END_PTS& s = static_cast<STRAIGHT_RECORD*>(record)->segment;
        s.start = s.start + offset;
        s.end = s.end + offset;
        break;
    }
    case kArc: {
        // The arc's ends are relative to its centre and follow without being changed.
        lPOINT& c = static_cast<ARC_RECORD*>(record)->arc.centre;
        c = c + offset;
    } break;
    case kRegionKind:
        TranslatePolyChain(&static_cast<REGION_RECORD*>(record)->group, offset);
        break;
    case kRoutingPath:
        static_cast<ROUTING_PATH_RECORD*>(record)->path.Move(offset);
        break;
    case kComponent:
        if (auto& component = static_cast<COMPONENT_RECORD*>(record)->component) {
            component->Move(offset);
        }
        break;
    default:
        break;
    }
}

int TranslateRegionChain(NODE& node) {
    const lPOINT offset = Board().moveOffset;
    int count = 0;
    for (REGION* region = node.chain; region != nullptr; region = region->next) {
        if (region->kind == kStepRepeat) {
            // Contents are stored once and the grid steps do not change, so three elements in a 2
            // by 2 block count as three, not twelve.
            count += TranslateRegionChain(*region->contents);
            continue;
        }
        if (region->kind == kTextBlock) {
            count += TranslateTextBlock(region);
            continue;
        }
        // Every record shifts equally, so the box can shift too instead of being recomputed.
        region->box = region->box.Translated(offset);
        for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
            ++count;
            TranslateElement({region, record});
        }
    }
    return count;
}

int TranslateTextBlock(REGION* block) {
    if (block->contents) {
        auto& node = static_cast<TEXT_BLOCK_NODE&>(*block->contents);
        node.origin = node.origin + Board().moveOffset;
        TranslateRegionChain(node);
    }
    // The inner count is dropped, and a block without contents still counts.
    return 1;
}

} // namespace kv
