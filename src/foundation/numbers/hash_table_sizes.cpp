/*
 * Picks hash table sizes from a fixed list of primes and tells when a table should move to a
 * larger one.
 */
#include "foundation/numbers/hash_table_sizes.hpp"

#include <algorithm>
#include <array>

namespace kv {

namespace {

// Must stay ascending, because the size is found by binary search.
constexpr std::array<std::uint32_t, 14> kPrimes = {97,   241,  397,  997,   1499,  1999,  3989,
                                                   4999, 7499, 9973, 29989, 46099, 99991, 200003};

} // namespace

std::uint32_t HashTableSizeFor(int n) {
    // For 100 entries this gives 120.5, cut to 120, and the next prime is 241.
    const double wanted = static_cast<double>(static_cast<std::uint32_t>(n)) * 1.2 + 0.5;
    const auto m = static_cast<std::uint64_t>(wanted);
    if (m < 98) {
        return 97;
    }
    const auto* prime = std::lower_bound(kPrimes.begin(), kPrimes.end(), m);
    return prime != kPrimes.end() ? *prime : kPrimes.back();
}

bool HashTableShouldGrow(std::uint32_t count, std::uint32_t size) {
    return count > size && size < kPrimes.back();
}

} // namespace kv
