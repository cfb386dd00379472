#pragma once

namespace kv {

// Calls function(first, second) for every node of a singly linked list of
// {first, second, next} nodes, in order.
template <typename Node, typename Function>
void ForEachPairInList(const Node* head, Function function) {
    for (const Node* node = head; node != nullptr; node = node->next) {
        function(node->first, node->second);
    }
}

} // namespace kv
