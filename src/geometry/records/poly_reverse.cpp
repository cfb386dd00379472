/*
 * Builds a polygon from word ranges of another one and turns outlines round. Points without arcs
 * are swapped in pairs. With arcs the words are rebuilt edge by edge from the back, because an
 * arc's header sits with the edge's start point.
 */
#include "geometry/records/poly_record.hpp"
#include "geometry/records/vertex_index.hpp"

#include <algorithm>
#include <vector>

namespace kv {

void ReversePointRange(std::int32_t* begin, std::int32_t* end) {
    // A middle point stays put: three points are six words, and one swap leaves two.
    while (end - begin >= 4) {
        end -= 2;
        std::swap_ranges(begin, begin + 2, end);
        begin += 2;
    }
}

lPOLY::lPOLY(const VERTEX_INDEX& ranges) : lPOLY() {
    const lPOLY& source = *ranges.poly;
    std::vector<std::int32_t> collected;
    const auto take = [&](std::int32_t from, std::int32_t to) {
        collected.insert(collected.end(), source.words + from, source.words + to);
    };
    for (std::int32_t i = 0; i + 1 < ranges.used; i += 2) {
        const std::int32_t from = ranges.idx[static_cast<std::size_t>(i)];
        const std::int32_t to = ranges.idx[static_cast<std::size_t>(i) + 1];
        if (to >= from) {
            take(from, to);
        } else {
            // A range that ends before it starts runs over the last vertex and on from word 0.
            take(from, source.used);
            take(0, to);
        }
    }
    SetVertexWords(collected, 0);
    RecomputeBBox();
}

void lPOLY::Reverse() {
    if ((flags & PF_ARCS) == 0) {
        ReversePointRange(words, words + used);
    } else {
        std::vector<std::int32_t> reversed;
        reversed.reserve(static_cast<std::size_t>(used));
        const std::int32_t last = LastVertex();
        std::int32_t index = IsOpen() ? PrevVertex(last) : last;
        for (;;) {
            if (IsArcEntry(index)) {
                reversed.insert(reversed.end(), words + index, words + index + 5);
                // Sense 1 becomes 3 and 3 becomes 1.
                reversed.back() ^= AF_CCW;
            }
            // Each edge now starts at its old far end: a closed A, B, C becomes A, C, B, an open
            // one C, B, A.
            const lPOINT following = PointOf(NextVertex(index));
            reversed.push_back(following.x);
            reversed.push_back(following.y);
            if (index == 0) {
                break;
            }
            index = PrevVertex(index);
        }
        if (IsOpen()) {
            const lPOINT first = PointOf(0);
            reversed.push_back(first.x);
            reversed.push_back(first.y);
        }
        const std::uint32_t kept = flags;
        SetVertexWords(reversed, count);
        flags = kept & ~PF_BORROWED;
    }
    if (!IsOpen() && (flags & PF_DIR_KNOWN) != 0) {
        flags ^= PF_CW;
    }
}

} // namespace kv
