#pragma once

#include "geometry/primitives/clist.hpp"
#include "geometry/primitives/simple_pad.hpp"
#include "geometry/search/quadtree.hpp"

#include <functional>

namespace kv {

// A box quadtree over pads that it only references: the pads stay with
// their list, which must not change while the index is used.
class SIMPLE_PAD_INDEX {
public:
    // The tree over the union of the pad boxes, its depth from the count,
    // every pad filed in list order.
    void Build(const CListE<SIMPLE_PAD>& pads);
    // Files one more pad under its box; the box must lie in the tree's box.
    void Insert(const SIMPLE_PAD& pad, const lRECT& box);
    // The first other pad lying within the pad, or none.
    const SIMPLE_PAD* FindCovered(const SIMPLE_PAD& pad) const;
    // The pads whose boxes meet the box, in tree order, until the function
    // returns true; whether it did.
    bool AnyInBox(const lRECT& box, const std::function<bool(const SIMPLE_PAD&)>& fn) const;
    void ForEachInBox(const lRECT& box, const std::function<void(const SIMPLE_PAD&)>& fn) const;
    // The first pad the tree gives that contains the point, or none.
    const SIMPLE_PAD* FindContaining(lPOINT point) const;
    bool IsEmpty() const { return tree_.IsEmpty(); }

private:
    mutable QT1P<const SIMPLE_PAD*> tree_;
};

} // namespace kv
