#pragma once

#include "foundation/text/macro_args.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// A closed integer range; first > last is empty.
struct IntRange {
    std::int32_t first = 0x7FFFFFFF;
    std::int32_t last = static_cast<std::int32_t>(0x80000000U);

    bool IsEmpty() const { return first > last; }
};

// The framework's growable integer array.
using SET_OF_INTS = std::vector<std::int32_t>;

// Blanks removed, then "n" (n..n) or "n-m"; false, with the range unchanged,
// when no number reads.
bool ParseIntRange(IntRange& range, std::string_view text);
// "%d-%d", or "%d" of first when first is not below last.
std::string FormatIntRange(const IntRange& range);

// first <= last and the predicate holds for first and, when different, last.
bool RangeAllValid(const IntRange& range, const std::function<bool(std::int32_t)>& valid);
// Widens the range to take v.
void RangeInclude(IntRange& range, std::int32_t v);
// The empty range when they do not overlap.
IntRange RangeIntersection(const IntRange& a, const IntRange& b);
// The text abbreviates "All", ignoring case (the empty text does too).
bool IsAllKeyword(std::string_view text);

// A SET_OF_INTS kept ascending without repeats.
// The first member not below v.
SET_OF_INTS::const_iterator IntSetLowerBound(const SET_OF_INTS& set, std::int32_t v);
void IntSetAdd(SET_OF_INTS& set, std::int32_t v);
// The size left.
std::size_t IntSetRemove(SET_OF_INTS& set, std::int32_t v);
bool IntSetContains(const SET_OF_INTS& set, std::int32_t v);
// -1 when v is not a member.
int IntSetIndexOf(const SET_OF_INTS& set, std::int32_t v);
void IntSetAddAll(SET_OF_INTS& set, const SET_OF_INTS& other);

// Most members ParseIntegerSet takes, so that a typed or scripted range such as
// "1-2000000000" fails at once instead of filling memory.
inline constexpr std::size_t kMaxIntegerSetMembers = 100000;

// Reads each field of the list as a range into the emptied set; false at the
// first field that does not read, is reversed or would pass the member limit
// (the members added before it stay). The work grows with the text and the
// members, not with ranges repeated.
bool ParseIntegerSet(std::set<std::int32_t>& set, MACRO_ARGS list);
// Runs of values each one above the one before, in the array's own order,
// joined with ", ".
std::string FormatIntegerRuns(const SET_OF_INTS& values);

// Appends values, given in order, to a list as runs of consecutive integers.
class IntRunList {
public:
    explicit IntRunList(MACRO_ARGS& list) : list_(list) {}
    void Add(std::int32_t v);
    // Appends the open run; call once after the last value.
    void Finish();

private:
    MACRO_ARGS& list_;
    IntRange run_;
};

} // namespace kv
