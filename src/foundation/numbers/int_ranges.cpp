/*
 * Reads, combines and prints integer ranges and sorted integer sets. A list is read field by field
 * into a union of disjoint runs, which enforces the member limit before the members are written
 * out one by one. Printing goes the other way: consecutive values are gathered into an open run,
 * which is appended when the next value does not continue it. The IntSet functions work by binary
 * search and rely on their vector being ascending without repeats.
 */
#include "foundation/numbers/int_ranges.hpp"

#include "foundation/text/format.hpp"
#include "foundation/text/keywords.hpp"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <map>

namespace kv {

namespace {

// "%d" at the start of text: an optional sign and digits.
bool ReadInt(std::string_view& text, std::int32_t& value) {
    // from_chars accepts '-' but not '+', so a plus is skipped here; "+-5" is refused below rather
    // than read as -5.
    const std::size_t start = !text.empty() && text.front() == '+' ? 1 : 0;
    if (start == 1 && text.size() > 1 && text[1] == '-') {
        return false;
    }
    const char* first = text.data() + start;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    if (error != std::errc()) {
        return false;
    }
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

// The members read so far as disjoint runs, so that a range read again, or
// one that overlaps others, costs no more than its own text.
class RunUnion {
public:
    // False, with nothing changed, when the union would pass the member limit.
    bool Add(const IntRange& range);
    // Replaces the set's members by the union's.
    void CopyTo(std::set<std::int32_t>& set) const;

private:
    // Runs neither overlap nor touch, since Add merges neighbours. The 64-bit ends let "last + 1"
    // be computed at the top of the 32-bit range.
    std::map<std::int64_t, std::int64_t> runs_; // first -> last
    std::int64_t members_ = 0;
};

// Merges the range with the runs it overlaps or touches. With runs 1-5 and 10-12, adding 6-9
// absorbs both: 8 members were covered, the merged run 1-12 has 12, so the count goes from 8 to
// 12. The range must not be empty; ParseIntegerSet checks that first.
bool RunUnion::Add(const IntRange& range) {
    std::int64_t first = range.first;
    std::int64_t last = range.last;
    auto begin = runs_.upper_bound(first);
    // upper_bound finds the first run starting after the range's start, so the run before it may
    // still reach or adjoin the range.
    if (begin != runs_.begin() && std::prev(begin)->second + 1 >= first) {
        --begin;
    }
    std::int64_t covered = 0;
    auto end = begin;
    for (; end != runs_.end() && end->first <= last + 1; ++end) {
        first = std::min(first, end->first);
        last = std::max(last, end->second);
        covered += end->second - end->first + 1;
    }
    const std::int64_t members = members_ - covered + (last - first + 1);
    // Tested before the map is touched, so that a refused range leaves the union as it was.
    if (members > static_cast<std::int64_t>(kMaxIntegerSetMembers)) {
        return false;
    }
    runs_.erase(begin, end);
    runs_.emplace(first, last);
    members_ = members;
    return true;
}

void RunUnion::CopyTo(std::set<std::int32_t>& set) const {
    set.clear();
    for (const auto& [first, last] : runs_) {
        for (std::int64_t v = first; v <= last; ++v) {
            // Values come in ascending order, so the end hint makes each insertion constant time
            // on average.
            set.insert(set.end(), static_cast<std::int32_t>(v));
        }
    }
}

} // namespace

bool ParseIntRange(IntRange& range, std::string_view text) {
    std::string compact;
    for (const char c : text) {
        if (c != ' ') {
            compact += c;
        }
    }
    std::string_view rest = compact;
    std::int32_t first = 0;
    if (!ReadInt(rest, first)) {
        return false;
    }
    // A missing or unreadable second number leaves a single value: "5-" gives 5..5. "-5--2" gives
    // -5..-2, and "5-3" reads successfully as an empty range, which callers must test for.
    std::int32_t last = first;
    if (!rest.empty() && rest.front() == '-') {
        rest.remove_prefix(1);
        if (!ReadInt(rest, last)) {
            last = first;
        }
    }
    range = {first, last};
    return true;
}

std::string FormatIntRange(const IntRange& range) {
    return range.first < range.last ? FormatString("%d-%d", range.first, range.last)
                                    : FormatString("%d", range.first);
}

bool RangeAllValid(const IntRange& range, const std::function<bool(std::int32_t)>& valid) {
    return range.first <= range.last && valid(range.first) &&
           (range.first == range.last || valid(range.last));
}

void RangeInclude(IntRange& range, std::int32_t v) {
    // The default empty range has its ends at the opposite extremes, so the first value included
    // gives v..v.
    range.first = std::min(range.first, v);
    range.last = std::max(range.last, v);
}

IntRange RangeIntersection(const IntRange& a, const IntRange& b) {
    const IntRange overlap{std::max(a.first, b.first), std::min(a.last, b.last)};
    // Disjoint inputs such as 1-3 and 5-9 would leave 5..3; the default range is returned instead,
    // so that RangeInclude can start from it.
    return overlap.IsEmpty() ? IntRange{} : overlap;
}

bool IsAllKeyword(std::string_view text) {
    return IsPrefixNoCase(text, "All");
}

SET_OF_INTS::const_iterator IntSetLowerBound(const SET_OF_INTS& set, std::int32_t v) {
    return std::lower_bound(set.begin(), set.end(), v);
}

void IntSetAdd(SET_OF_INTS& set, std::int32_t v) {
    const auto at = IntSetLowerBound(set, v);
    if (at == set.end() || *at != v) {
        set.insert(at, v);
    }
}

std::size_t IntSetRemove(SET_OF_INTS& set, std::int32_t v) {
    const auto at = IntSetLowerBound(set, v);
    if (at != set.end() && *at == v) {
        set.erase(at);
    }
    return set.size();
}

bool IntSetContains(const SET_OF_INTS& set, std::int32_t v) {
    return std::binary_search(set.begin(), set.end(), v);
}

int IntSetIndexOf(const SET_OF_INTS& set, std::int32_t v) {
    const auto at = IntSetLowerBound(set, v);
    return at != set.end() && *at == v ? static_cast<int>(at - set.begin()) : -1;
}

void IntSetAddAll(SET_OF_INTS& set, const SET_OF_INTS& other) {
    // set_union may not write over its inputs, so the result is built apart and then moved in.
    SET_OF_INTS merged;
    merged.reserve(set.size() + other.size());
    std::set_union(set.begin(), set.end(), other.begin(), other.end(), std::back_inserter(merged));
    set = std::move(merged);
}

bool ParseIntegerSet(std::set<std::int32_t>& set, MACRO_ARGS list) {
    RunUnion runs;
    bool ok = true;
    while (ok && !list.IsEmpty()) {
        IntRange range;
        // The order matters: a range is tested for being empty only after it reads, and added only
        // when not empty.
        ok = ParseIntRange(range, list.PopField()) && !range.IsEmpty() && runs.Add(range);
    }
    // Runs on failure too, which replaces the old members of the set by those read before the
    // failing field.
    runs.CopyTo(set);
    return ok;
}

std::string FormatIntegerRuns(const SET_OF_INTS& values) {
    MACRO_ARGS list(", ");
    IntRunList runs(list);
    for (const std::int32_t v : values) {
        runs.Add(v);
    }
    runs.Finish();
    return list.text;
}

void IntRunList::Add(std::int32_t v) {
    // Compared in 64 bits, because adding 1 to the largest 32-bit value would overflow. The values
    // 1, 2, 3, 7, 5 become 1-3, 7 and 5.
    if (!run_.IsEmpty() && std::int64_t{v} == std::int64_t{run_.last} + 1) {
        run_.last = v;
        return;
    }
    Finish();
    run_ = {v, v};
}

void IntRunList::Finish() {
    if (!run_.IsEmpty()) {
        list_.AddText(FormatIntRange(run_));
    }
    // Back to the empty range, so a further call appends nothing.
    run_ = {};
}

} // namespace kv
