#pragma once

#include "geometry/primitives/element_ref.hpp"
#include "geometry/primitives/point.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kv {

// One record of the end-point table.
struct ENDPOINT_REC {
    lPOINT first;
    lPOINT second;
    std::int32_t user1;
    std::int32_t user2;
    ELEMENT_RECORD* element;
    std::int32_t user3;
    std::int8_t mark;
};

// Three-way comparison of two records.
using EndpointCompareFn = int (*)(const ENDPOINT_REC&, const ENDPOINT_REC&);

// A sortable table of end-point records, framed by an opening sentinel (first
// word 0xC0000000) and, once closed, a closing one (first word 0x3FFFFFFF).
struct ENDPOINT_TABLE {
    std::vector<ENDPOINT_REC> records;
    EndpointCompareFn compare = nullptr;

    // Open: empties the table and appends the opening sentinel; 0. Close:
    // appends the closing sentinel; the record count.
    std::size_t Reset(bool open);
    // Appends a record before the table is closed.
    void Append(const ENDPOINT_REC& record);
    // The number of records between the sentinels.
    std::size_t Count() const;
    // Removes every record (sentinel included) after the one at the index;
    // returns the new count.
    std::size_t TruncateAfter(std::size_t index);
    // Keeps, in order, the records whose mark is at least the minimum, then
    // the closing sentinel; returns the count.
    std::size_t KeepMarked(std::int8_t minimumMark);
    // Remembers the compare function and sorts the records between the sentinels.
    void Sort(EndpointCompareFn fn);
    // Sort by element record address.
    void SortByElement();
    // Binary search between the sentinels with the remembered compare
    // function; the matching record or null.
    const ENDPOINT_REC* Find(const ENDPOINT_REC& key) const;
};

// The first record after the given one that refers to another element; the
// table must end with such a record.
const ENDPOINT_REC* NextRecordWithOtherElement(const ENDPOINT_REC* record);

// The rounded distance from the point to the segment, -1 when the point does
// not project onto it; for a zero-length segment the distance to its start.
std::int32_t PointToSegmentDistance(const END_PTS& segment, std::int32_t x, std::int32_t y);

} // namespace kv
