#pragma once

#include <cstddef>

namespace kv {

// Operations on intrusive singly linked chains: a record's `next` member links
// to the following record, null at the end. A chain is given by its first
// record or by the pointer that holds it.

// Makes the record the last of the chain; its own link is left as it is.
template <typename T>
void AppendToChain(T** first, T* record) {
    if (record == nullptr) {
        return;
    }
    T** link = first;
    while (*link != nullptr) {
        link = &(*link)->next;
    }
    *link = record;
}

// Puts the whole chain in front of the one that `first` holds.
template <typename T>
void PrependChain(T** first, T* chain) {
    if (chain == nullptr) {
        return;
    }
    T* last = chain;
    while (last->next != nullptr) {
        last = last->next;
    }
    last->next = *first;
    *first = chain;
}

// Links node after tail, or as the head of an empty chain, and makes it the
// tail: a chain built in order in one pass.
template <typename OWNER, typename T>
void AppendToChain(OWNER& head, T*& tail, T* node) {
    if (tail == nullptr) {
        head.reset(node);
    } else {
        tail->next = node;
    }
    tail = node;
}

// A copy of every record, in order, held by OWNER (a unique_ptr whose deleter
// frees the whole chain), so that what is made so far is freed when a copy throws.
template <typename OWNER, typename T>
OWNER CopyChain(const T* chain) {
    OWNER head;
    T* last = nullptr;
    for (; chain != nullptr; chain = chain->next) {
        AppendToChain(head, last, new T(*chain));
    }
    return head;
}

template <typename T>
std::size_t CountListNodes(const T* first) {
    std::size_t count = 0;
    for (const T* record = first; record != nullptr; record = record->next) {
        ++count;
    }
    return count;
}

// Counts records, stopping when the count reaches the maximum.
template <typename T>
std::size_t CountListNodesUpTo(std::size_t maximum, const T* first) {
    std::size_t count = 0;
    for (const T* record = first; record != nullptr && count < maximum; record = record->next) {
        ++count;
    }
    return count;
}

// In a ring whose records also point into it through `entry`, the record that
// links back to the given one, searched from the record its entry points to;
// null when the chain ends first.
template <typename T>
T* FindPredecessorInRing(T* record, T* T::*entry) {
    for (T* candidate = record->*entry; candidate != nullptr; candidate = candidate->next) {
        if (candidate->next == record) {
            return candidate;
        }
    }
    return nullptr;
}

} // namespace kv
