/*
 * Folds runs of neighbouring sub-layers into the lowest one of each run by moving their regions
 * down and removing the emptied sub-layer; a predicate on the two numbers decides which neighbours
 * belong together.
 */
#include "board/layers/sublayer_merge.hpp"

namespace kv {

namespace {

template <typename Same>
bool MergeNeighbours(LAYER_ENTRY& entry, Same same) {
    bool merged = false;
    for (SUBLAYER* sublayer = entry.first; sublayer != nullptr && sublayer->next != nullptr;) {
        SUBLAYER* next = sublayer->next;
        if (!same(sublayer->number, next->number)) {
            sublayer = next;
            continue;
        }
        while (REGION* region = next->chain) {
            next->chain = region->next;
            LinkRegionAtHead(*sublayer, region);
        }
        // The cursor stays put, so 1, 3, 5 by parity folds wholly into 1.
        RemoveSublayer(next);
        merged = true;
    }
    return merged;
}

} // namespace

bool MergeAdjacentSameParitySublayers(LAYER_ENTRY& entry) {
    return MergeNeighbours(entry,
                           [](std::int32_t a, std::int32_t b) { return ((a ^ b) & 1) == 0; });
}

bool MergeAdjacentEqualSublayers(LAYER_ENTRY& entry) {
    return MergeNeighbours(entry, [](std::int32_t a, std::int32_t b) { return a == b; });
}

} // namespace kv
