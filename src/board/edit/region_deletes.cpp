/*
 * Drops emptied REGIONs from a node and, in a separate call, the sub-layer that held them.
 */
#include "board/edit/region_deletes.hpp"

namespace kv {

int DeleteEmptyRegions(NODE& node) {
    int count = 0;
    // link is the pointer that leads to the current REGION, so removing the head needs no special
    // case.
    for (REGION** link = &node.chain; *link != nullptr;) {
        REGION* region = *link;
        const bool empty = IsBlockKind(region->kind)
                               ? !region->contents || region->contents->chain == nullptr
                               : region->records == nullptr;
        if (empty) {
            *link = region->next;
            FreeRegionContents(*region);
            delete region;
            ++count;
        } else {
            link = &region->next;
        }
    }
    return count;
}

void FreeSublayerIfEmpty(NODE* node) {
    if (node != nullptr && node->type == kSublayerNode && node->chain == nullptr) {
        auto* sublayer = static_cast<SUBLAYER*>(node);
        // A sub-layer that belongs to no layer entry is left alone.
        if (sublayer->ownerEntry != nullptr) {
            RemoveSublayer(sublayer);
        }
    }
}

} // namespace kv
