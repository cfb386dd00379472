#pragma once

#include <cstdint>

namespace kv {

// A doubly linked list of items with its own nodes. Removing nodes never
// touches the items.
template <typename T>
struct CListE {
    struct NODE {
        T item;
        NODE* next;
        NODE* prev;
    };

    NODE* head = nullptr;
    NODE* tail = nullptr;
    std::int32_t count = 0;

    CListE() = default;
    CListE(const CListE&) = delete;
    CListE& operator=(const CListE&) = delete;
    ~CListE() { RemoveAll(); }

    NODE* AddTail(T item) {
        auto* node = new NODE{item, nullptr, tail};
        (tail != nullptr ? tail->next : head) = node;
        tail = node;
        ++count;
        return node;
    }

    // The first item, its node deleted; the list must not be empty.
    T PopFront() {
        NODE* node = head;
        head = node->next;
        (head != nullptr ? head->prev : tail) = nullptr;
        --count;
        T item = node->item;
        delete node;
        return item;
    }

    void RemoveAll() {
        while (head != nullptr) {
            NODE* next = head->next;
            delete head;
            head = next;
        }
        tail = nullptr;
        count = 0;
    }
};

} // namespace kv
