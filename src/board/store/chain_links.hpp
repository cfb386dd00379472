#pragma once

#include "board/store/board_database.hpp"
#include "geometry/primitives/clist.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace kv {

// Chains linked through a `next` member, given by their head.

// The first node, detached; null for an empty chain.
template <typename T>
T* PopFront(T*& head) {
    if (head == nullptr) {
        return nullptr;
    }
    T* node = std::exchange(head, head->next);
    node->next = nullptr;
    return node;
}

// The link word that points to the node: the head, or the previous node's
// next; null when the node is not in the chain.
template <typename T>
T** LinkTo(T*& head, const T* node) {
    for (T** link = &head; *link != nullptr; link = &(*link)->next) {
        if (*link == node) {
            return link;
        }
    }
    return nullptr;
}

// Calls fn with each node; the next link is read first, so fn may unlink or
// free the node.
template <typename T, typename Fn>
void ForEachNode(T* head, Fn fn) {
    while (head != nullptr) {
        fn(std::exchange(head, head->next));
    }
}

// One DBP per record of the group, in chain order.
void AppendChainItems(CListE<DBP>& list, REGION* region);

// The first name, in name order, that maps to the id.
bool NameOfId(const std::map<std::string, std::int32_t, std::less<>>& map, std::string& name,
              std::int32_t id);

} // namespace kv
