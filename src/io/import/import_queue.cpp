#include "io/import/import_queue.hpp"

namespace kv {

void IMPORT_QUEUE::Append(IMPORT_ITEM item) {
    kindsMask |= 1U << item.kind;
    items.push_back(std::move(item));
}

void IMPORT_QUEUE::Reset(std::uint32_t number, std::int32_t polarityRequest) {
    items.clear();
    dcode = number;
    polarity = polarityRequest;
    kindsMask = 0;
}

void IMPORT_QUEUE::MoveKindsTo(IMPORT_QUEUE& other, std::uint32_t mask) {
    for (auto it = items.begin(); it != items.end();) {
        const auto next = std::next(it);
        if ((mask & (1U << it->kind)) != 0) {
            other.kindsMask |= 1U << it->kind;
            other.items.splice(other.items.end(), items, it);
        }
        it = next;
    }
}

} // namespace kv
