/*
 * Keeps lists of word indices into one polygon, to sort, search and thin its vertices by position.
 * The lists refer to the polygon by pointer, so it must outlive them and keep its words in place.
 * Sorting comes before searching, and the steps that drop entries keep the order of the rest. The
 * same storage can serve instead as a list of word ranges, where n and used take on other roles.
 */
#include "geometry/records/vertex_index.hpp"

#include "geometry/primitives/point_ops.hpp"

#include <algorithm>

namespace kv {

namespace {

std::size_t At(std::int32_t position) {
    return static_cast<std::size_t>(position);
}

} // namespace

// Since ties fall back on the index, two different indices never compare equal, and Find can pick
// out one vertex among several at the same point.
int CompareVertexPositions(const lPOLY& poly, std::int32_t a, std::int32_t b) {
    const int byPoint = ComparePoints(poly.PointOf(a), poly.PointOf(b));
    if (byPoint != 0) {
        return byPoint;
    }
    return a < b ? -1 : (a > b ? 1 : 0);
}

VERTEX_INDEX::VERTEX_INDEX(const lPOLY& polygon) : poly(&polygon) {
    if (polygon.used > 0) {
        std::int32_t index = 0;
        do {
            idx.push_back(index);
            index = polygon.NextVertex(index);
        } while (index != 0);
    }
    n = static_cast<std::int32_t>(idx.size());
    idx.push_back(polygon.used);
}

lPOINT VERTEX_INDEX::PointAt(std::int32_t position) const {
    return poly->PointOf(idx[At(position)]);
}

void VERTEX_INDEX::WriteSentinel() {
    idx.resize(At(n) + 1);
    idx[At(n)] = poly->used;
}

// Remembers the comparator because Find must search by the same order. The sentinel after the
// first n entries takes no part.
void VERTEX_INDEX::Sort(VertexComparator comparator) {
    cmp = comparator;
    const lPOLY& polygon = *poly;
    if (comparator == CompareVertexPositions) {
        SortByPosition();
        return;
    }
    std::sort(idx.begin(), idx.begin() + n,
              [&](std::int32_t a, std::int32_t b) { return comparator(polygon, a, b) < 0; });
}

// The same order as CompareVertexPositions, with every point read once.
void VERTEX_INDEX::SortByPosition() {
    struct KEYED {
        lPOINT point;
        std::int32_t index;
    };
    std::vector<KEYED> keyed;
    keyed.reserve(static_cast<std::size_t>(n));
    for (auto it = idx.begin(); it != idx.begin() + n; ++it) {
        keyed.push_back({poly->PointOf(*it), *it});
    }
    std::sort(keyed.begin(), keyed.end(), [](const KEYED& a, const KEYED& b) {
        if (a.point.x != b.point.x) {
            return a.point.x < b.point.x;
        }
        if (a.point.y != b.point.y) {
            return a.point.y < b.point.y;
        }
        return a.index < b.index;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        idx[i] = keyed[i].index;
    }
}

// A binary search, so a Sort must have come first. The value is a vertex's word index, while the
// result is a position in idx.
std::int32_t VERTEX_INDEX::Find(std::int32_t value) const {
    const lPOLY& polygon = *poly;
    const VertexComparator comparator = cmp;
    const auto end = idx.begin() + n;
    const auto it = std::lower_bound(idx.begin(), end, value, [&](std::int32_t a, std::int32_t b) {
        return comparator(polygon, a, b) < 0;
    });
    if (it == end || comparator(polygon, *it, value) != 0) {
        return -1;
    }
    return static_cast<std::int32_t>(it - idx.begin());
}

bool VERTEX_INDEX::SamePoint(std::int32_t i, std::int32_t j) const {
    return PointAt(i) == PointAt(j);
}

// Compares each entry with the last one kept, so points A A B A become A B A. After a sort by
// position one entry per point is left, the one with the lowest index.
void VERTEX_INDEX::RemoveConsecutiveDuplicates() {
    if (n == 0) {
        return;
    }
    std::int32_t kept = 1;
    for (std::int32_t i = 1; i < n; ++i) {
        if (!SamePoint(i, kept - 1)) {
            idx[At(kept++)] = idx[At(i)];
        }
    }
    n = kept;
    WriteSentinel();
}

void VERTEX_INDEX::DuplicatePositions(const lPOLY& polygon) {
    poly = &polygon;
    idx.clear();
    if (polygon.used > 0) {
        std::int32_t index = 0;
        do {
            if (idx.empty() || !(polygon.PointOf(idx.back()) == polygon.PointOf(index))) {
                idx.push_back(index);
            }
            index = polygon.NextVertex(index);
        } while (index != 0);
        // The walk is circular: without this, a closing copy of the first vertex would count as a
        // second vertex at that point.
        if (idx.size() > 1 && polygon.PointOf(idx.back()) == polygon.PointOf(0)) {
            idx.pop_back();
        }
    }
    n = static_cast<std::int32_t>(idx.size());
    WriteSentinel();
    Sort(CompareVertexPositions);
    if (n < 2) {
        n = 0;
        WriteSentinel();
        return;
    }
    std::int32_t kept = 0;
    std::int32_t i = 0;
    // Keeps runs of two or more equal points: sorted points A B B C C C D leave B B C C C, with n
    // = 5.
    while (i < n - 1) {
        if (!SamePoint(i + 1, i)) {
            ++i;
            continue;
        }
        std::int32_t j = i + 1;
        while (j < n && SamePoint(j, i)) {
            ++j;
        }
        std::copy(idx.begin() + i, idx.begin() + j, idx.begin() + kept);
        kept += j - i;
        i = j;
    }
    n = kept;
    WriteSentinel();
}

// Here n is the number of slots and used the number filled; no sentinel is written.
void VERTEX_INDEX::InitRangeList(const lPOLY& polygon, std::int32_t rangeCapacity) {
    poly = &polygon;
    idx.assign(At(rangeCapacity), 0);
    n = rangeCapacity;
    used = 0;
}

void VERTEX_INDEX::AppendRangeIndex(std::int32_t index) {
    const auto append = [this](std::int32_t value) {
        if (used >= n) {
            idx.push_back(value);
            n = static_cast<std::int32_t>(idx.size());
        } else {
            idx[At(used)] = value;
        }
        ++used;
    };
    // With 20 used words, bound 12 followed by 3 is stored as 12, 20, 0, 3, the ranges (12, 20)
    // and (0, 3). A following 0 stores just 20, which avoids an empty range (0, 0).
    if (used > 0 && index < idx[At(used - 1)]) {
        append(poly->used);
        if (index != 0) {
            append(0);
            append(index);
        }
        return;
    }
    append(index);
}

} // namespace kv
