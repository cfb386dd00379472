#pragma once

#include "board/store/board_storage.hpp"

#include <cstddef>
#include <unordered_set>
#include <vector>

namespace kv {

// Elements named by their REGION and record: the list as filled, and after
// Sort an array of the same pairs in store order (SortDbpList), so that what
// is built from it repeats from run to run. Owns both.
struct SORTED_DBP_LIST {
    SORTED_DBP_LIST() = default;
    ~SORTED_DBP_LIST();
    SORTED_DBP_LIST(const SORTED_DBP_LIST&) = delete;
    SORTED_DBP_LIST& operator=(const SORTED_DBP_LIST&) = delete;

    void Add(const DBP& pair) { list.push_back(pair); }
    // Moves the list's pairs into the array, in store order; the count.
    std::size_t Sort();
    // Whether the sorted array holds the pair. Looked up by identity, not by
    // the array's order: store places shift while a walk deletes elements.
    bool Contains(const DBP& pair) const;

    std::vector<DBP> list;
    std::vector<DBP> array;

private:
    struct PairHash {
        std::size_t operator()(const DBP& pair) const;
    };
    std::unordered_set<DBP, PairHash> members_;

    friend void DestroySortedDbpList(SORTED_DBP_LIST& list);
};

// Empties the list and the array and gives their memory back.
void DestroySortedDbpList(SORTED_DBP_LIST& list);

} // namespace kv
