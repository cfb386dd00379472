#pragma once

#include "foundation/numbers/int_ranges.hpp"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <list>
#include <string>
#include <vector>

namespace kv {

using IntPredicate = std::function<bool(int)>;

// A set of integers above base and at most 255: layer numbers (base 0) or
// tool and other numbers that may include 0 (base -1). A plain nine-word value
// with no heap storage: member m is bit m % 32 of word m / 32. Bit 0 counts
// only when base is nonzero.
struct SET_OF_SMALL_INTS {
    std::int32_t base = 0;
    std::uint32_t bits[8] = {};

    SET_OF_SMALL_INTS() = default;
    // The members 1..255 that pred accepts, and 0 as well when base < 0.
    SET_OF_SMALL_INTS(const IntPredicate& pred, std::int32_t base);
    // Base 0; the members 1..255 that every predicate accepts.
    explicit SET_OF_SMALL_INTS(std::initializer_list<IntPredicate> preds);

    // Members outside 0..255 are ignored.
    void Set(int m, bool on);
    SET_OF_SMALL_INTS& Complement();
    SET_OF_SMALL_INTS& Union(const SET_OF_SMALL_INTS& other);
    SET_OF_SMALL_INTS& Intersect(const SET_OF_SMALL_INTS& other);
    SET_OF_SMALL_INTS& Subtract(const SET_OF_SMALL_INTS& other);
    SET_OF_SMALL_INTS& SymmetricDifference(const SET_OF_SMALL_INTS& other);
    // Removes the members 1..255 that pred refuses; member 0 stays.
    SET_OF_SMALL_INTS& Filter(const IntPredicate& pred);

    // The first member above i into i; false and i unchanged when none.
    bool Next(int& i) const;
    // The last member below i and above base.
    bool Prev(int& i) const;
    int First() const;
    int Last() const;
    // {first, last}; empty for an empty set.
    IntRange Range() const;
    bool HasAny() const;
    bool HasSeveral() const;
    bool IsAll() const;
    int Count() const;
    bool Intersects(const SET_OF_SMALL_INTS& other) const;
    bool NextMatching(int& i, const IntPredicate& pred) const;
    bool NoMatchAfter(int i, const IntPredicate& pred) const;

    // Members in ascending order from base + 1.
    void ForEach(const std::function<void(int)>& fn) const;
    // Stops at the first false, which it returns.
    bool AllOf(const IntPredicate& fn) const;
    bool AnyOf(const IntPredicate& fn) const;

    std::vector<int> ToVector() const;
    std::list<int> ToList() const;
    // "All", or the runs of members ("1-3, 5, 7-8").
    std::string ToText() const;
    std::string RangesText() const;

    // Member 0 only with a nonzero base.
    bool IsMember(int m) const;

private:
    std::uint32_t Word(int k) const;
    void ClearZeroUnlessAllowed();
};

static_assert(sizeof(SET_OF_SMALL_INTS) == 36);

} // namespace kv
