#pragma once

#include "geometry/records/poly_record.hpp"

#include <cstdint>
#include <memory>
#include <utility>

namespace kv {

// Lists of records linked through a `next` member, given their head pointer.

template <typename T>
void ListPushFront(T*& head, T* record) {
    if (record != nullptr) {
        record->next = head;
        head = record;
    }
}

// Returns the previous head.
template <typename T>
T* ListPushFrontGetOld(T*& head, T* record) {
    T* old = head;
    record->next = old;
    head = record;
    return old;
}

// Links a chain in front, its last record pointing to the old head.
template <typename T>
T* LinkChainInFront(T*& head, T* chain) {
    if (chain == nullptr) {
        return nullptr;
    }
    T* last = chain;
    while (last->next != nullptr) {
        last = last->next;
    }
    last->next = head;
    head = chain;
    return last;
}

// The same for lists held by owning handles.
template <typename T, typename DELETER>
void LinkChainInFront(std::unique_ptr<T, DELETER>& head, std::unique_ptr<T, DELETER> chain) {
    T* raw = head.release();
    LinkChainInFront(raw, chain.release());
    head.reset(raw);
}

// The number of records linked in front.
template <typename T>
int ListPushFrontChain(T*& head, T* chain) {
    int n = 0;
    for (T* record = chain; record != nullptr; record = record->next) {
        ++n;
    }
    LinkChainInFront(head, chain);
    return n;
}

template <typename T>
T* ListPushBack(T*& head, T* record) {
    T** slot = &head;
    while (*slot != nullptr) {
        slot = &(*slot)->next;
    }
    *slot = record;
    return record;
}

// A heap copy of the polygon, linked in front.
lPOLY* PushFrontPolyCopy(lPOLY*& head, const lPOLY& poly);

// 44 per polygon plus 4 per used word; 0 for none.
std::int64_t PolyChainMemorySize(const lPOLY* chain);

// A node of a list of polygon pointers.
struct POLY_NODE {
    lPOLY* poly;
    POLY_NODE* next;
};

lRECT PolyNodeListBBox(const POLY_NODE* list);
// Every polygon rotated by the angle, given in radians.
void RotatePolyNodeList(POLY_NODE* list, double radians);

// x compared unsigned, then y signed: -1, 0 or 1.
int ComparePointsXUnsigned(lPOINT a, lPOINT b);
std::pair<lPOINT, lPOINT> OrderedPointPair(lPOINT a, lPOINT b);
int ComparePointPairs(const std::pair<lPOINT, lPOINT>& p, const std::pair<lPOINT, lPOINT>& q);

} // namespace kv
