/*
 * Fills, resets and splits the queue of elements, keeping kindsMask in step with what is added.
 */
#include "io/import/import_queue.hpp"

#include <utility>

namespace kv {

void IMPORT_QUEUE::Append(IMPORT_ITEM item) {
    kindsMask |= 1U << item.kind;
    items.push_back(std::move(item));
}

IMPORT_ITEM& IMPORT_QUEUE::Add(std::uint8_t kind) {
    kindsMask |= 1U << kind;
    IMPORT_ITEM& item = items.emplace_back();
    item.kind = kind;
    return item;
}

void IMPORT_QUEUE::Reset(std::uint32_t number, std::int32_t polarityRequest) {
    items.clear();
    dcode = number;
    polarity = polarityRequest;
    kindsMask = 0;
}

// Append updates the other queue's mask, and both queues keep their order. Mask 6 (2 + 4) moves
// straights and arcs. The other queue must be a different one.
void IMPORT_QUEUE::MoveKindsTo(IMPORT_QUEUE& other, std::uint32_t mask) {
    std::erase_if(items, [&other, mask](IMPORT_ITEM& item) {
        if ((mask & (1U << item.kind)) == 0) {
            return false;
        }
        other.Append(std::move(item));
        return true;
    });
}

} // namespace kv
