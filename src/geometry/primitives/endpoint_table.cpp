/*
 * Keeps endpoint records in one array between an opening and a closing sentinel, to be sorted and
 * searched. The order of calls matters: Reset(true), the Appends, Reset(false), then a Sort, and
 * only then Find, which searches with the comparison that Sort stored. Sorting, filtering and
 * searching leave out the first and last record, so they count on both sentinels being there. A
 * separate function measures how far a point lies from a segment.
 */
#include "geometry/primitives/endpoint_table.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/primitives/exact.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace kv {

namespace {

constexpr std::int32_t kOpeningWord = -1073741824;
constexpr std::int32_t kClosingWord = 1073741823;

ENDPOINT_REC Sentinel(std::int32_t firstWord) {
    return {{firstWord, 0}, {0, 0}, 0, 0, nullptr, 0, 0};
}

int CompareElements(const ENDPOINT_REC& a, const ENDPOINT_REC& b) {
    // std::less gives a total order even for pointers to unrelated objects, which the plain <
    // operator does not promise.
    const std::less<const void*> less;
    if (less(a.element, b.element)) {
        return -1;
    }
    return less(b.element, a.element) ? 1 : 0;
}

} // namespace

std::size_t ENDPOINT_TABLE::Reset(bool open) {
    if (open) {
        records.clear();
        // Opening drops the old records and asks for their memory to be released; pointers to them
        // become invalid.
        records.shrink_to_fit();
        records.push_back(Sentinel(kOpeningWord));
        return 0;
    }
    records.push_back(Sentinel(kClosingWord));
    return Count();
}

void ENDPOINT_TABLE::Append(const ENDPOINT_REC& record) {
    records.push_back(record);
}

std::size_t ENDPOINT_TABLE::Count() const {
    return records.size() < 2 ? 0 : records.size() - 2;
}

std::size_t ENDPOINT_TABLE::TruncateAfter(std::size_t index) {
    // The record at index becomes the last one, so the closing sentinel goes too and Reset(false)
    // is needed before the table is sorted or searched again. With an opening sentinel, a, b, c
    // and a closing one, index 2 keeps a and b and returns 2.
    if (index + 1 < records.size()) {
        records.resize(index + 1);
    }
    return records.empty() ? 0 : records.size() - 1;
}

std::size_t ENDPOINT_TABLE::KeepMarked(std::int8_t minimumMark) {
    if (records.size() < 2) {
        return 0;
    }
    // The kept records stay in their order, so a sorted table remains sorted. The closing sentinel
    // is rewritten just after them before the rest is cut: marks 1, 0, 2 with a minimum of 1 leave
    // two records.
    const auto last = std::remove_if(
        records.begin() + 1, records.end() - 1,
        [minimumMark](const ENDPOINT_REC& record) { return record.mark < minimumMark; });
    *last = Sentinel(kClosingWord);
    records.erase(last + 1, records.end());
    return Count();
}

void ENDPOINT_TABLE::Sort(EndpointCompareFn fn) {
    // Stored even when there is nothing to sort, since Find refuses to search without it. Records
    // that compare equal may end up in any order among themselves.
    compare = fn;
    if (records.size() > 2) {
        std::sort(records.begin() + 1, records.end() - 1,
                  [fn](const ENDPOINT_REC& a, const ENDPOINT_REC& b) { return fn(a, b) < 0; });
    }
}

void ENDPOINT_TABLE::SortByElement() {
    Sort(CompareElements);
}

const ENDPOINT_REC* ENDPOINT_TABLE::Find(const ENDPOINT_REC& key) const {
    if (records.size() <= 2 || compare == nullptr) {
        return nullptr;
    }
    const EndpointCompareFn fn = compare;
    const auto found = std::lower_bound(
        records.begin() + 1, records.end() - 1, key,
        [fn](const ENDPOINT_REC& record, const ENDPOINT_REC& k) { return fn(record, k) < 0; });
    // The lower bound is the first record not below the key, so of several equal ones the first is
    // returned. The pointer is into the array and holds only until the table changes.
    return found != records.end() - 1 && fn(*found, key) == 0 ? &*found : nullptr;
}

const ENDPOINT_REC* NextRecordWithOtherElement(const ENDPOINT_REC* record) {
    const ENDPOINT_REC* next = record + 1;
    // There is no bound check: the closing sentinel's null element stops the walk, so the given
    // record must have a non-null element and the table must be closed. Records of one element
    // have to be adjacent, as after SortByElement.
    while (next->element == record->element) {
        ++next;
    }
    return next;
}

std::int32_t PointToSegmentDistance(const END_PTS& segment, std::int32_t x, std::int32_t y) {
    const std::int64_t dx = std::int64_t{segment.end.x} - segment.start.x;
    const std::int64_t dy = std::int64_t{segment.end.y} - segment.start.y;
    const std::int64_t vx = std::int64_t{x} - segment.start.x;
    const std::int64_t vy = std::int64_t{y} - segment.start.y;
    if (dx == 0 && dy == 0) {
        return RoundToInt(AxisExactLengthD(static_cast<double>(vx), static_cast<double>(vy)));
    }
    const Wide dot = Dot(vx, vy, dx, dy);
    // The foot of the perpendicular lies beyond an end, which is reported as -1, not as the
    // distance to that end. For (0, 0)-(10, 0) the point (12, 3) gives 120 > 100.
    if (dot < 0 || dot > Dot(dx, dy, dx, dy)) {
        return -1;
    }
    const Wide length =
        std::llround(AxisExactLengthD(static_cast<double>(dx), static_cast<double>(dy)));
    const Wide cross = Cross(vx, vy, dx, dy);
    // The cross product over the length is the distance, rounded half away from zero by adding
    // half the length with the matching sign. For the same segment and (4, 3) that is 30 / 10 = 3.
    // The length is at least 1 because the ends differ.
    const Wide distance = cross < 0 ? (cross - length / 2) / length : (cross + length / 2) / length;
    const Wide magnitude = distance < 0 ? -distance : distance;
    return magnitude > INT32_MAX ? kNoCoordinate : static_cast<std::int32_t>(magnitude);
}

} // namespace kv
