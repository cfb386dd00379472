/*
 * Answers whether a point or box touches a blankout rectangle, using a quadtree filled once on
 * construction. The free functions take a null index to mean that nothing is masked.
 */
#include "checks/run/blankout_index.hpp"

#include "board/layers/blankouts.hpp"

namespace kv {

BLANKOUT_INDEX::BLANKOUT_INDEX(const BLANKOUT_LIST& blankouts) {
    // The tree needs the total bounds and the count before the first insert, hence two passes.
    // Both normalize copies, leaving the list as it was.
    lRECT all = kEmptyRect;
    for (lRECT rect : blankouts.rects) {
        rect.Normalize();
        all.Include(rect);
    }
    tree_.Reset(all, static_cast<std::int64_t>(blankouts.rects.size()));
    std::int32_t number = 0;
    for (lRECT rect : blankouts.rects) {
        rect.Normalize();
        tree_.InsertBoxed(number++, rect);
    }
}

bool BLANKOUT_INDEX::IsBoxMasked(const lRECT& box) const {
    // Any item visited is a hit, so the callback just returns true.
    return VisitItemsInBox(tree_.root.get(), box, [](const BBNODE<std::int32_t>&) { return true; });
}

std::unique_ptr<BLANKOUT_INDEX> BuildBlankoutIndex(const BLANKOUT_LIST& blankouts) {
    const bool active = (blankouts.flags & kBlankoutsShown) != 0 && !blankouts.rects.empty();
    return active ? std::make_unique<BLANKOUT_INDEX>(blankouts) : nullptr;
}

bool IsPointMasked(const BLANKOUT_INDEX* index, lPOINT point) {
    return IsBoxMasked(index, lRECT{point.x, point.y, point.x, point.y});
}

bool IsBoxMasked(const BLANKOUT_INDEX* index, lRECT box) {
    if (index == nullptr) {
        return false;
    }
    box.Normalize();
    return index->IsBoxMasked(box);
}

} // namespace kv
