#pragma once

#include "geometry/records/poly_record.hpp"

#include <cstdint>
#include <vector>

namespace kv {

// Orders two vertex indices of the polygon; -1, 0 or 1.
using VertexComparator = int (*)(const lPOLY& poly, std::int32_t a, std::int32_t b);

// By the vertices' points, x then y; equal points by index.
int CompareVertexPositions(const lPOLY& poly, std::int32_t a, std::int32_t b);

// The vertex-word indices of one polygon, followed by a sentinel holding the
// polygon's used-word count. As a range list it holds (from, to) pairs of
// half-open word ranges, `used` entries of them appended so far.
struct VERTEX_INDEX {
    std::vector<std::int32_t> idx;
    std::int32_t n = 0;
    const lPOLY* poly = nullptr;
    VertexComparator cmp = nullptr;
    std::int32_t used = 0;

    VERTEX_INDEX() = default;
    explicit VERTEX_INDEX(const lPOLY& polygon);

    void Sort(VertexComparator comparator);
    // The position of the index value by the last sort's order; -1 when absent.
    std::int32_t Find(std::int32_t value) const;
    bool SamePoint(std::int32_t i, std::int32_t j) const;
    void RemoveConsecutiveDuplicates();
    // The indices of the vertices whose point another vertex shares, by position.
    void DuplicatePositions(const lPOLY& polygon);

    void InitRangeList(const lPOLY& polygon, std::int32_t rangeCapacity);
    // Appends a range bound; a bound below the one before it closes a range
    // that wraps past the end of the words, which is split in two.
    void AppendRangeIndex(std::int32_t index);

private:
    void SortByPosition();
    lPOINT PointAt(std::int32_t position) const;
    void WriteSentinel();
};

} // namespace kv
