/*
 * Copies and moves REGIONs and their records between nodes. Copying goes down from chain to REGION
 * to record, and turns back to the chain for the contents of a block, so nested blocks are copied
 * to their full depth. Moving relinks what exists instead of allocating. New links go in at the
 * head, so callers cannot rely on chain order.
 */
#include "board/edit/region_copies.hpp"

#include "board/edit/region_deletes.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_storage.hpp"
#include "board/walks/traversal.hpp"

#include <memory>

namespace kv {

ELEMENT_RECORD* CopyElementRecord(std::uint8_t kind, const ELEMENT_RECORD& record) {
    ELEMENT_RECORD* copy = nullptr;
    switch (kind) {
    case kFlash:
        copy = new FLASH_RECORD(static_cast<const FLASH_RECORD&>(record));
        break;
    case kStraight:
        copy = new STRAIGHT_RECORD(static_cast<const STRAIGHT_RECORD&>(record));
        break;
    case kArc:
        copy = new ARC_RECORD(static_cast<const ARC_RECORD&>(record));
        break;
    case kRegionKind:
        copy = new REGION_RECORD(static_cast<const REGION_RECORD&>(record));
        break;
    case kRoutingPath:
        copy = new ROUTING_PATH_RECORD(static_cast<const ROUTING_PATH_RECORD&>(record));
        break;
    case kComponent: {
        const auto& source = static_cast<const COMPONENT_RECORD&>(record);
        auto* component = new COMPONENT_RECORD(source);
        if (source.component) {
            // The copied pointer still shares the source's component, so the copy is given a
            // ComponentInfo of its own.
            component->component = std::make_shared<QXT::ComponentInfo>(*source.component);
        }
        copy = component;
        break;
    }
    default:
        return nullptr;
    }
    // The copy constructor brought the source's link along; left in place, it would tie the copy
    // into the source's chain.
    copy->next = nullptr;
    return copy;
}

void CopyRegionRecords(REGION& target, const REGION& source) {
    for (const ELEMENT_RECORD* record = source.records; record != nullptr; record = record->next) {
        CopyRecordInto(target, *record);
    }
    target.box.Include(source.box);
}

void MoveRegionRecords(REGION& target, REGION& source) {
    if (source.records == nullptr) {
        return;
    }
    ELEMENT_RECORD* last = source.records;
    while (last->next != nullptr) {
        last = last->next;
    }
    // The moved records go ahead of the target's own: 1 2 moved into 3 4 gives 1 2 3 4. The source
    // is then emptied, so that freeing it does not take the records with it.
    last->next = target.records;
    target.records = source.records;
    source.records = nullptr;
    target.box.Include(source.box);
}

void CopyRecordInto(REGION& region, const ELEMENT_RECORD& record) {
    ELEMENT_RECORD* copy = CopyElementRecord(region.kind, record);
    if (copy != nullptr) {
        copy->next = region.records;
        region.records = copy;
    }
}

void CopyElementToLayer(const DBP& pair, std::uint32_t bank, std::int32_t layer) {
    if (pair.element == nullptr || pair.region->kind > kRegionKind) {
        return;
    }
    const POSITION from = GetRegionPosition(pair.region);
    REGION* region =
        OpenRegion({bank, layer, from.sublayer}, pair.region->kind, pair.region->dcode);
    if (ELEMENT_RECORD* copy = CopyElementRecord(pair.region->kind, *pair.element)) {
        AddRecordToRegion(region, copy);
    }
}

void CopyRegionChain(NODE& target, const REGION* chain) {
    for (const REGION* r = chain; r != nullptr; r = r->next) {
        CopyRegionInto(target, r);
    }
}

REGION* CopyRegionIntoNewSelected(const REGION& region) {
    POSITION at = GetSublayerPosition(FindRegionSublayer(&region));
    at.bank = kNewSelectedBank;
    REGION* copy = CopyRegionInto(*GetTargetSublayer(at.bank, at.layer, at.sublayer), &region);
    RaiseBankTopLayer(at);
    return copy;
}

REGION* CopyRegionInto(NODE& target, const REGION* r) {
    // A block gets a REGION of its own even beside one of the same id, and it keeps that id; a
    // caller that needs distinct blocks must number the copies afterwards.
    if (r->kind == kStepRepeat) {
        const auto& grid = static_cast<const SR_NODE&>(*r->contents);
        REGION* block = MakeStepRepeatBlock(
            target, SR_PTR{grid.xCount, grid.yCount, grid.xStep, grid.yStep, {}}, grid.blockId);
        block->box = r->box;
        CopyRegionChain(*block->contents, grid.chain);
        return block;
    }
    if (r->kind == kTextBlock) {
        REGION* block = InitRegion(kTextBlock, r->dcode);
        // The node is filled field by field, so that its owner is the new block and its chain
        // starts empty.
        auto node = std::make_unique<TEXT_BLOCK_NODE>();
        node->type = kTextBlockNode;
        node->ownerRegion = block;
        if (r->contents) {
            const auto& source = static_cast<const TEXT_BLOCK_NODE&>(*r->contents);
            node->props = source.props;
            node->text = source.text;
            node->fontName = source.fontName;
            node->origin = source.origin;
            node->form = source.form;
        }
        block->contents = std::move(node);
        block->box = r->box;
        LinkRegionAtHead(target, block);
        if (r->contents) {
            CopyRegionChain(*block->contents, r->contents->chain);
        }
        return block;
    }
    // Plain contents join a REGION of the same kind and D-code if the target has one, so the
    // returned REGION can hold more than was copied from r.
    REGION* region = FindRegionInSublayer(target.chain, r->kind, r->dcode);
    if (region == nullptr) {
        region = InitRegion(r->kind, r->dcode);
        LinkRegionAtHead(target, region);
    }
    CopyRegionRecords(*region, *r);
    return region;
}

void MoveRegionChain(NODE& target, NODE& source, bool recount) {
    while (REGION* region = source.chain) {
        if (recount) {
            CountRegion(region, true);
        }
        // The source must let go first, as linking overwrites the REGION's next. Nothing is merged
        // here, so the target may end with two REGIONs of one kind and D-code.
        source.chain = region->next;
        LinkRegionAtHead(target, region);
        if (recount) {
            CountRegion(region, false);
        }
    }
    // This can remove the source sub-layer, so the caller must not use it afterwards.
    FreeSublayerIfEmpty(&source);
}

void SetChainOwner(NODE& node) {
    for (REGION* region = node.chain; region != nullptr; region = region->next) {
        region->owner = &node;
    }
}

void RelinkRegionInto(NODE& node, REGION* region) {
    // The REGION must already be out of the node's chain, or it could be found as its own match
    // and freed.
    REGION* match = IsBlockKind(region->kind)
                        ? nullptr
                        : FindRegionInSublayer(node.chain, region->kind, region->dcode);
    if (match == nullptr) {
        LinkRegionAtHead(node, region);
        return;
    }
    MoveRegionRecords(*match, *region);
    region->next = nullptr;
    delete region;
}

} // namespace kv
