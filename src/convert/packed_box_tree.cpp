#include "convert/packed_box_tree.hpp"

#include "geometry/search/quadtree.hpp"

#include <algorithm>

namespace kv {

PACKED_BOX_TREE::PACKED_BOX_TREE(std::span<const lRECT> boxes) {
    if (boxes.empty()) {
        return;
    }
    lRECT all = kEmptyRect;
    for (const lRECT& box : boxes) {
        all.Include(box);
    }
    // Each box's key over its index, sorted as plain numbers.
    std::vector<std::uint64_t> keyed(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        keyed[i] = (std::uint64_t{HilbertKey(boxes[i].Centre(), all)} << 32) | i;
    }
    std::sort(keyed.begin(), keyed.end());
    order_.resize(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        order_[i] = static_cast<std::uint32_t>(keyed[i]);
    }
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
