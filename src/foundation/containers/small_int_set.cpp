/*
 * Keeps a set of small integers as bits in eight words, with set algebra, searches and text output
 * on top. Whether 0 can be a member depends on base: its stored bit may be on while base is 0, so
 * IsMember and Word hide it from the queries. Next drives the ascending walks, starting from base,
 * and the vector, list and text forms are collected through ForEach. The algebra changes the set
 * in place, keeps its own base and returns the set for chaining.
 */
#include "foundation/containers/small_int_set.hpp"

#include "foundation/text/macro_args.hpp"

#include <algorithm>
#include <bit>

namespace kv {

namespace {

constexpr int kLastMember = 255;

} // namespace

SET_OF_SMALL_INTS::SET_OF_SMALL_INTS(const IntPredicate& pred, std::int32_t setBase)
    : base(setBase) {
    for (int i = kLastMember; i >= 1; --i) {
        if (pred(i)) {
            Set(i, true);
        }
    }
    // 0 enters without being offered to pred, whose calls cover 255 down to 1.
    if (base < 0) {
        Set(0, true);
    }
}

SET_OF_SMALL_INTS::SET_OF_SMALL_INTS(std::initializer_list<IntPredicate> preds) {
    auto pred = preds.begin();
    if (pred == preds.end()) {
        return;
    }
    *this = SET_OF_SMALL_INTS(*pred, 0);
    // Later predicates only remove, so each is asked just about the numbers that all earlier ones
    // accepted.
    for (++pred; pred != preds.end(); ++pred) {
        Filter(*pred);
    }
}

bool SET_OF_SMALL_INTS::IsMember(int m) const {
    // The range test comes first so that m cannot index outside the words. Member 37 is bit 5 of
    // word 1.
    return m >= 0 && m <= kLastMember && (m != 0 || base != 0) &&
           (bits[m / 32] >> (m % 32) & 1) != 0;
}

// The word as every count and test sees it: bit 0 masked off when base is 0.
std::uint32_t SET_OF_SMALL_INTS::Word(int k) const {
    return k == 0 && base == 0 ? bits[0] & ~1U : bits[k];
}

void SET_OF_SMALL_INTS::ClearZeroUnlessAllowed() {
    if (base == 0) {
        bits[0] &= ~1U;
    }
}

void SET_OF_SMALL_INTS::Set(int m, bool on) {
    if (m < 0 || m > kLastMember) {
        return;
    }
    const std::uint32_t bit = 1U << (m % 32);
    bits[m / 32] = on ? bits[m / 32] | bit : bits[m / 32] & ~bit;
}

SET_OF_SMALL_INTS& SET_OF_SMALL_INTS::Complement() {
    for (std::uint32_t& word : bits) {
        word = ~word;
    }
    // Flipping turns an unset bit 0 on, which must not stay in a set of base 0.
    ClearZeroUnlessAllowed();
    return *this;
}

SET_OF_SMALL_INTS& SET_OF_SMALL_INTS::Union(const SET_OF_SMALL_INTS& other) {
    for (int k = 0; k < 8; ++k) {
        // A 0 taken from a set with a negative base stays hidden if this base is 0.
        bits[k] |= other.bits[k];
    }
    return *this;
}

SET_OF_SMALL_INTS& SET_OF_SMALL_INTS::Intersect(const SET_OF_SMALL_INTS& other) {
    for (int k = 0; k < 8; ++k) {
        bits[k] &= other.bits[k];
    }
    return *this;
}

SET_OF_SMALL_INTS& SET_OF_SMALL_INTS::Subtract(const SET_OF_SMALL_INTS& other) {
    for (int k = 0; k < 8; ++k) {
        bits[k] &= ~other.bits[k];
    }
    ClearZeroUnlessAllowed();
    return *this;
}

SET_OF_SMALL_INTS& SET_OF_SMALL_INTS::SymmetricDifference(const SET_OF_SMALL_INTS& other) {
    for (int k = 0; k < 8; ++k) {
        bits[k] ^= other.bits[k];
    }
    ClearZeroUnlessAllowed();
    return *this;
}

SET_OF_SMALL_INTS& SET_OF_SMALL_INTS::Filter(const IntPredicate& pred) {
    for (int m = 1; m <= kLastMember; ++m) {
        if (IsMember(m) && !pred(m)) {
            Set(m, false);
        }
    }
    return *this;
}

bool SET_OF_SMALL_INTS::Next(int& i) const {
    // Starting no lower than 0 lets a base of -1 reach member 0 and keeps the index from going
    // negative.
    for (int m = std::max(i + 1, 0); m <= kLastMember; ++m) {
        if (IsMember(m)) {
            i = m;
            return true;
        }
    }
    return false;
}

bool SET_OF_SMALL_INTS::Prev(int& i) const {
    for (int m = std::min(i - 1, kLastMember); m > base; --m) {
        if (IsMember(m)) {
            i = m;
            return true;
        }
    }
    return false;
}

int SET_OF_SMALL_INTS::First() const {
    int i = base;
    return Next(i) ? i : -1;
}

int SET_OF_SMALL_INTS::Last() const {
    // One past the last member, so that Prev tries 255 first.
    int i = kLastMember + 1;
    return Prev(i) ? i : -1;
}

IntRange SET_OF_SMALL_INTS::Range() const {
    const int first = First();
    return first < 0 ? IntRange{} : IntRange{first, Last()};
}

bool SET_OF_SMALL_INTS::HasAny() const {
    for (int k = 0; k < 8; ++k) {
        if (Word(k) != 0) {
            return true;
        }
    }
    return false;
}

bool SET_OF_SMALL_INTS::HasSeveral() const {
    // The second Next continues from the member the first one found, so the walk ends at the
    // second member without counting the rest.
    int i = base;
    return Next(i) && Next(i);
}

bool SET_OF_SMALL_INTS::IsAll() const {
    // Word(0) has bit 0 masked off for base 0, so a full first word then reads 0xFFFFFFFE.
    const std::uint32_t firstMask = base == 0 ? ~1U : ~0U;
    if (Word(0) != firstMask) {
        return false;
    }
    for (int k = 1; k < 8; ++k) {
        if (bits[k] != ~0U) {
            return false;
        }
    }
    return true;
}

int SET_OF_SMALL_INTS::Count() const {
    int count = 0;
    for (int k = 0; k < 8; ++k) {
        count += std::popcount(Word(k));
    }
    return count;
}

bool SET_OF_SMALL_INTS::Intersects(const SET_OF_SMALL_INTS& other) const {
    SET_OF_SMALL_INTS both = *this;
    return both.Intersect(other).HasAny();
}

bool SET_OF_SMALL_INTS::NextMatching(int& i, const IntPredicate& pred) const {
    // The walk uses its own m, leaving the caller's i unchanged when nothing matches.
    for (int m = i; Next(m);) {
        if (pred(m)) {
            i = m;
            return true;
        }
    }
    return false;
}

bool SET_OF_SMALL_INTS::NoMatchAfter(int i, const IntPredicate& pred) const {
    return !NextMatching(i, pred);
}

void SET_OF_SMALL_INTS::ForEach(const std::function<void(int)>& fn) const {
    for (int m = base; Next(m);) {
        fn(m);
    }
}

bool SET_OF_SMALL_INTS::AllOf(const IntPredicate& fn) const {
    for (int m = base; Next(m);) {
        if (!fn(m)) {
            return false;
        }
    }
    // Also the answer for an empty set, which makes AnyOf false there.
    return true;
}

bool SET_OF_SMALL_INTS::AnyOf(const IntPredicate& fn) const {
    // AllOf stops at the first false, so the negation ends the walk at the first member fn
    // accepts.
    return !AllOf([&](int m) { return !fn(m); });
}

std::vector<int> SET_OF_SMALL_INTS::ToVector() const {
    std::vector<int> members;
    ForEach([&](int m) { members.push_back(m); });
    return members;
}

std::list<int> SET_OF_SMALL_INTS::ToList() const {
    std::list<int> members;
    ForEach([&](int m) { members.push_back(m); });
    return members;
}

std::string SET_OF_SMALL_INTS::ToText() const {
    return IsAll() ? "All" : RangesText();
}

std::string SET_OF_SMALL_INTS::RangesText() const {
    MACRO_ARGS list(", ");
    IntRunList runs(list);
    ForEach([&](int m) { runs.Add(m); });
    runs.Finish();
    return list.text;
}

} // namespace kv
