#include "convert/packed_box_tree.hpp"

#include "geometry/search/quadtree.hpp"

#include <algorithm>
#include <numeric>

namespace kv {

PACKED_BOX_TREE::PACKED_BOX_TREE(std::span<const lRECT> boxes) {
    if (boxes.empty()) {
        return;
    }
    lRECT all = kEmptyRect;
    for (const lRECT& box : boxes) {
        all.Include(box);
    }
    std::vector<std::uint32_t> keys(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        keys[i] = HilbertKey(boxes[i].Centre(), all);
    }
    order_.resize(boxes.size());
    std::iota(order_.begin(), order_.end(), 0U);
    std::sort(order_.begin(), order_.end(),
              [&keys](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    std::vector<lRECT> leaves(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        leaves[i] = boxes[order_[i]];
    }
    levels_.push_back(std::move(leaves));
    // A level of at most kFan boxes is searched as the root node.
    while (levels_.back().size() > kFan) {
        const std::vector<lRECT>& below = levels_.back();
        std::vector<lRECT> above((below.size() + kFan - 1) / kFan, kEmptyRect);
        for (std::size_t i = 0; i < below.size(); ++i) {
            above[i / kFan].Include(below[i]);
        }
        levels_.push_back(std::move(above));
    }
}

} // namespace kv
