#pragma once

#include "geometry/primitives/rect.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kv {

// A box tree over a fixed set of boxes, built once by one sort: the boxes in
// Hilbert order of their centres, cut into nodes of kFan, each level the
// united boxes of kFan nodes of the level below. No heap node per item, so a
// tree over millions of draws is built and searched without the allocator.
// It answers which boxes meet which, in no stated order: callers whose
// result depends on the order use QT1P.
class PACKED_BOX_TREE {
public:
    explicit PACKED_BOX_TREE(std::span<const lRECT> boxes);

    // fn(i, j) once for every two boxes i and j of the input (by index,
    // either way round) that meet; touching counts. The tree is walked
    // against itself, node pair by node pair, which costs far less than a
    // search per box.
    template <typename Fn>
    void VisitMeetingPairs(Fn&& fn) const {
        if (!levels_.empty()) {
            Within(levels_.size() - 1, 0, levels_.back().size(), fn);
        }
    }

private:
    static constexpr std::size_t kFan = 8;

    std::size_t ChildEnd(std::size_t level, std::size_t node) const {
        return std::min(levels_[level - 1].size(), (node + 1) * kFan);
    }

    // The pairs among the entries [first, end) of the level and below them.
    template <typename Fn>
    void Within(std::size_t level, std::size_t first, std::size_t end, Fn& fn) const {
        const std::vector<lRECT>& boxes = levels_[level];
        for (std::size_t i = first; i < end; ++i) {
            if (level > 0) {
                Within(level - 1, i * kFan, ChildEnd(level, i), fn);
            }
            for (std::size_t j = i + 1; j < end; ++j) {
                if (!boxes[i].IsDisjoint(boxes[j])) {
                    Between(level, i, j, fn);
                }
            }
        }
    }

    // The pairs of one item below entry a and one below entry b, which meet.
    template <typename Fn>
    void Between(std::size_t level, std::size_t a, std::size_t b, Fn& fn) const {
        if (level == 0) {
            fn(order_[a], order_[b]);
            return;
        }
        const std::vector<lRECT>& below = levels_[level - 1];
        const lRECT& boxB = levels_[level][b];
        const std::size_t endA = ChildEnd(level, a);
        const std::size_t endB = ChildEnd(level, b);
        for (std::size_t i = a * kFan; i < endA; ++i) {
            if (below[i].IsDisjoint(boxB)) {
                continue;
            }
            for (std::size_t j = b * kFan; j < endB; ++j) {
                if (!below[i].IsDisjoint(below[j])) {
                    Between(level - 1, i, j, fn);
                }
            }
        }
    }

    // Input index of each leaf box.
    std::vector<std::uint32_t> order_;
    // Level 0 the input boxes in leaf order; the last level fits one node.
    std::vector<std::vector<lRECT>> levels_;
};

} // namespace kv
