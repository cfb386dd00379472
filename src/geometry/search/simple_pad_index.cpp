/*
 * Answers box and point queries over pads through a quadtree that stores pointers to them. Build
 * files the pads, and each query walks the tree by box with a visitor that returns true to end the
 * walk and false to go on. Where a box match is not enough, the visitor tests the pad's shape as
 * well.
 */
#include "geometry/search/simple_pad_index.hpp"

#include "geometry/polygon/pad_geometry.hpp"

namespace kv {

void SIMPLE_PAD_INDEX::Build(const CListE<SIMPLE_PAD>& pads) {
    lRECT box = kEmptyRect;
    for (const auto* node = pads.head; node != nullptr; node = node->next) {
        // The union needs a pass of its own: the tree must have its full box before the first pad
        // is filed.
        box.Include(PadBox(node->item));
    }
    tree_.Reset(box, pads.count);
    for (const auto* node = pads.head; node != nullptr; node = node->next) {
        Insert(node->item, PadBox(node->item));
    }
}

void SIMPLE_PAD_INDEX::Insert(const SIMPLE_PAD& pad, const lRECT& box) {
    tree_.InsertBoxed(&pad, box);
}

const SIMPLE_PAD* SIMPLE_PAD_INDEX::FindCovered(const SIMPLE_PAD& pad) const {
    const SIMPLE_PAD* found = nullptr;
    VisitItemsInBox(tree_.root.get(), PadBox(pad), [&](BBNODE<const SIMPLE_PAD*>& item) {
        // The pad itself is skipped by address, so an equal pad stored elsewhere can still be
        // found.
        if (item.item == &pad || !PadCoveredBy(*item.item, pad)) {
            return false;
        }
        found = item.item;
        return true;
    });
    return found;
}

bool SIMPLE_PAD_INDEX::AnyInBox(const lRECT& box,
                                const std::function<bool(const SIMPLE_PAD&)>& fn) const {
    bool found = false;
    VisitItemsInBox(tree_.root.get(), box, [&](BBNODE<const SIMPLE_PAD*>& item) {
        found = fn(*item.item);
        return found;
    });
    return found;
}

void SIMPLE_PAD_INDEX::ForEachInBox(const lRECT& box,
                                    const std::function<void(const SIMPLE_PAD&)>& fn) const {
    AnyInBox(box, [&](const SIMPLE_PAD& pad) {
        fn(pad);
        return false;
    });
}

const SIMPLE_PAD* SIMPLE_PAD_INDEX::FindContaining(lPOINT point) const {
    const SIMPLE_PAD* found = nullptr;
    // The point becomes a box of zero width and height; the shape test then drops pads whose box
    // holds the point but whose outline does not.
    VisitItemsInBox(tree_.root.get(), lRECT{point.x, point.y, point.x, point.y},
                    [&](BBNODE<const SIMPLE_PAD*>& item) {
                        if (!PadContainsPoint(*item.item, point.x, point.y)) {
                            return false;
                        }
                        found = item.item;
                        return true;
                    });
    return found;
}

} // namespace kv
