/*
 * Joins regions of equal kind and D-code by relinking their record chains, without copying
 * records. One pass over a node finds the first region of each pair and hangs later chains on its
 * tail; the regions emptied this way are deleted after the pass.
 */
#include "rout/region_merge.hpp"

#include "board/edit/region_deletes.hpp"

#include <cstdint>
#include <map>
#include <utility>

namespace kv {

namespace {

struct MergeTarget {
    REGION* region = nullptr;
    ELEMENT_RECORD* tail = nullptr;
};

ELEMENT_RECORD* LastRecord(ELEMENT_RECORD* record) {
    while (record != nullptr && record->next != nullptr) {
        record = record->next;
    }
    return record;
}

} // namespace

void MergeLikeRegionsInNode(NODE& node) {
    std::map<std::pair<std::uint8_t, std::uint32_t>, MergeTarget> targets;
    for (REGION* region = node.chain; region != nullptr; region = region->next) {
        if (IsBlockKind(region->kind)) {
            if (region->contents) {
                // The nested call has its own map, so records never move between a block and the
                // node around it.
                MergeLikeRegionsInNode(*region->contents);
            }
            continue;
        }
        // An empty region has no tail to append to; it is left for the deletion at the end.
        if (region->records == nullptr) {
            continue;
        }
        // A pair met for the first time gets an entry with a null region, which marks this region
        // as the one to keep.
        MergeTarget& target = targets[{region->kind, region->dcode}];
        if (target.region == nullptr) {
            target = {region, LastRecord(region->records)};
            continue;
        }
        target.tail->next = region->records;
        target.tail = LastRecord(region->records);
        target.region->box.Include(region->box);
        // The chain now belongs to the target. Left in place, it would hang in two regions, and
        // this one would not count as empty.
        region->records = nullptr;
    }
    DeleteEmptyRegions(node);
}

void MergeLikeRegions(LAYER_ENTRY& entry) {
    for (SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
        MergeLikeRegionsInNode(*sublayer);
    }
}

} // namespace kv
