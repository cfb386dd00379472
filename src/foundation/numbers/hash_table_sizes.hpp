#pragma once

#include <cstdint>

namespace kv {

// The prime size of a hash table for n entries (n taken as unsigned), with
// room for a fifth more: 97 at least, 200003 at most.
std::uint32_t HashTableSizeFor(int n);

// True when a table of the given size holds too many entries and can still grow.
bool HashTableShouldGrow(std::uint32_t count, std::uint32_t size);

} // namespace kv
