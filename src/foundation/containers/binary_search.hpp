#pragma once

#include <cstddef>
#include <span>

namespace kv {

// -1, 0 or 1.
inline int CompareInts(int a, int b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Binary search with a three-way compare(record, key): the index of a match,
// else the index at which the key would be inserted (0 for no records).
template <typename T, typename Key, typename Compare>
std::size_t BinarySearchIndex(const Key& key, std::span<const T> records, Compare compare) {
    std::size_t low = 0;
    std::size_t high = records.size();
    std::size_t middle = high / 2;
    while (high != low) {
        const int c = compare(records[middle], key);
        if (c == 0) {
            break;
        }
        if (c > 0) {
            high = middle;
        } else {
            low = middle + 1;
        }
        middle = low + (high - low) / 2;
    }
    return middle;
}

} // namespace kv
